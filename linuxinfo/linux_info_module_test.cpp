// linux_info_module_test.cpp - module start-up: the "tuxinfo" catalogue and the tool paths.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include "app/language.h"
#include "pal/text_domains.h"
#include "linuxinfo/distribution.h"
#include "linuxinfo/escalation_tool.h"
#include "linuxinfo/test_tree.h"

namespace zuv {
namespace {

using testing::ScopedEnv;
using testing::TempTree;

TEST(InitLinuxInfoModule, BindsCatalogueAndLooksUpTools) {
  TempTree tree;
  const std::string i18n = tree.tuxinfoCatalogue("msgid \"Unknown\"\nmsgstr \"Unbekannt\"\n");
  tree.program("bin/su");
  tree.program("bin/sudo");

  EXPECT_EQ(suPath(), "");
  EXPECT_EQ(sudoPath(), "");

  // LANGUAGE is honoured by any locale but "C"; C.UTF-8 is always present.
  ScopedEnv i18nDir("ZUV_I18N_DIR", i18n);
  ScopedEnv locale("LC_ALL", "C.UTF-8");
  std::string unknown;
  {
    ScopedEnv language("LANGUAGE", "xx");
    initLanguage(Language::FromEnvironment);
    {
      ScopedEnv path("PATH", tree.path("bin"));
      initLinuxInfoModule();
    }
    unknown = distributionName(UnknownDistribution);
  }
  ::setlocale(LC_ALL, "C");

  EXPECT_EQ(translationsDir(), i18n);
  EXPECT_EQ(unknown, "Unbekannt");
  EXPECT_EQ(suPath(), tree.path("bin/su"));
  EXPECT_EQ(sudoPath(), tree.path("bin/sudo"));
}

}  // namespace
}  // namespace zuv
