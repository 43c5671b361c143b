// linux_info_module_test.cpp - module start-up: the "tuxinfo" catalogue and the tool paths.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include "app/language.h"
#include "linuxinfo/distribution.h"
#include "linuxinfo/escalation_tool.h"
#include "linuxinfo/test_tree.h"

namespace zuv {
namespace {

using testing::ScopedPath;
using testing::TempTree;

TEST(InitLinuxInfoModule, BindsCatalogueAndLooksUpTools) {
  TempTree tree;
  tree.file("catalogue.po",
            "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
            "msgid \"Unknown\"\nmsgstr \"Unbekannt\"\n");
  tree.dir("i18n/xx/LC_MESSAGES");
  const std::string command =
      "msgfmt -o " + tree.path("i18n/xx/LC_MESSAGES/tuxinfo.mo") + " " + tree.path("catalogue.po");
  ASSERT_EQ(::system(command.c_str()), 0) << command;
  tree.program("bin/su");
  tree.program("bin/sudo");

  EXPECT_EQ(suPath(), "");
  EXPECT_EQ(sudoPath(), "");

  // LANGUAGE is honoured by any locale but "C"; C.UTF-8 is always present.
  ::setenv("ZUV_I18N_DIR", tree.path("i18n").c_str(), 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::setenv("LANGUAGE", "xx", 1);
  initLanguage(4);
  {
    ScopedPath path(tree.path("bin"));
    initLinuxInfoModule();
  }
  const std::string unknown = distributionName(UnknownDistribution);
  ::unsetenv("LANGUAGE");
  ::setlocale(LC_ALL, "C");

  EXPECT_EQ(translationsDir(), tree.path("i18n"));
  EXPECT_EQ(unknown, "Unbekannt");
  EXPECT_EQ(suPath(), tree.path("bin/su"));
  EXPECT_EQ(sudoPath(), tree.path("bin/sudo"));
}

}  // namespace
}  // namespace zuv
