// text_domains_test.cpp - binding refuses unusable directories; translations
// that would read other printf arguments than their key are never used.
#include "pal/text_domains.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <filesystem>

#include "pal/testing/scoped_temp_dir.h"

namespace zuv {
namespace {

TEST(SameConversions, AcceptsOnlyTranslationsThatReadTheSameArguments) {
  struct Case {
    const char* key;
    const char* translation;
    bool accepted;
  };
  const Case cases[] = {
      {"plain", "schlicht", true},
      {"100%% done", "100 %% fertig", true},
      {"'%s' exited with '%d'.", "'%s' endete mit '%d'.", true},
      {"'%1$s' failed (%2$d):", "(%2$d) '%1$s' fehlgeschlagen:", true},
      {"%s and %d", "%2$d und %1$s", true},
      {"length: %zd of %s", "Länge: %-5zd von %.20s", true},
      {"%*d", "%*d", true},
      {"%s: %m", "%s", true},  // %m reads no argument
      {"'%s' exited with '%d'.", "'%d' endete mit '%s'.", false},  // swapped
      {"%s", "%s %s", false},                                        // one more
      {"%s %s", "%s", false},                                        // one less
      {"%s", "%n%s", false},                                         // writes memory
      {"%s", "%1$n%1$s", false},
      {"%d", "%ld", false},                                          // other width
      {"%zu", "%u", false},
      {"%d", "%f", false},
      {"%s", "%p", false},
      {"%d", "%*d", false},                                          // '*' reads an int
      {"%s and %d", "%2$d und %s", false},                           // mixed numbering
      {"%s", "%1$s %1$d", false},                                    // one argument, two kinds
      {"%s", "%2$s", false},
      {"%s", "%1$s %3$m", false},                                    // a numbered %m names an argument
      {"%s", "%", false},                                            // malformed
      {"%s", "%y", false},
      {"plain", "50 % fertig", false},                               // "% f" reads a double
  };
  for (const Case& c : cases)
    EXPECT_EQ(sameConversions(c.key, c.translation), c.accepted) << c.key << " -> " << c.translation;
}

class CatalogueTest : public ::testing::Test {
 protected:
  /// Compiles `entries` without --check, as a planted catalogue would be, into
  /// <dir>/xx/LC_MESSAGES/zuvaux.mo.
  std::string plant(const std::string& entries) {
    const std::string source = dir_.writeFile(
        "zuvaux.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + entries);
    dir_.makeDir("i18n/xx/LC_MESSAGES");
    const std::string command = "msgfmt -o " + (dir_ / "i18n/xx/LC_MESSAGES/zuvaux.mo") + " " + source;
    if (::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    return dir_ / "i18n";
  }
  ~CatalogueTest() override {
    setTranslationsDir("");
    ::setlocale(LC_ALL, "C");
  }

  testing::ScopedTempDir dir_;
  // LANGUAGE is honoured by any locale but "C"; C.UTF-8 is always present.
  testing::ScopedEnv language_{"LANGUAGE", "xx"};
};

TEST_F(CatalogueTest, MismatchedTranslationGivesTheKeyAndTheOthersStayTranslated) {
  setTranslationsDir(plant(
      "msgid \"yes\"\nmsgstr \"ja\"\n\n"
      "msgid \"'%s' failed (%d)\"\nmsgstr \"'%d' fehlgeschlagen (%s)\"\n\n"
      "msgid \"Couldn't find the '%s' program\"\nmsgstr \"%n%n%n%s\"\n\n"
      "msgid \"'%1$s' failed (%2$d):\"\nmsgstr \"(%2$d) '%1$s':\"\n"));
  ASSERT_NE(::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  ASSERT_TRUE(bindTextDomain(domain::kAux));

  EXPECT_STREQ(auxText("yes"), "ja");
  EXPECT_STREQ(auxText("'%s' failed (%d)"), "'%s' failed (%d)");
  EXPECT_STREQ(auxText("Couldn't find the '%s' program"), "Couldn't find the '%s' program");
  EXPECT_STREQ(auxText("'%1$s' failed (%2$d):"), "(%2$d) '%1$s':");
}

TEST_F(CatalogueTest, ControlCharactersAndRefusedDomainsGiveTheKey) {
  const std::string dir = plant(
      "msgid \"yes\"\nmsgstr \"\\033]0;owned\\007ja\"\n\n"
      "msgid \"two\\nlines\\tand a tab\"\nmsgstr \"zwei\\nZeilen\\tund ein Tab\"\n");
  ASSERT_NE(::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  setTranslationsDir(dir);
  ASSERT_TRUE(bindTextDomain(domain::kAux));
  EXPECT_STREQ(auxText("yes"), "yes");
  EXPECT_STREQ(auxText("two\nlines\tand a tab"), "zwei\nZeilen\tund ein Tab");

  // A domain refused for its catalogue is unbound, also after an earlier binding.
  setTranslationsDir(dir, {domain::kAux});
  EXPECT_FALSE(bindTextDomain(domain::kAux));
  EXPECT_STREQ(auxText("two\nlines\tand a tab"), "two\nlines\tand a tab");
}

TEST_F(CatalogueTest, NoDomainIsBoundToAnEmptyOrRelativeDirectory) {
  // A catalogue in the working directory must never be found.
  plant("msgid \"no\"\nmsgstr \"PLANTED\"\n");
  testing::ScopedCwd here;
  std::filesystem::current_path(dir_ / "i18n");
  ASSERT_NE(::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  for (const char* unusable : {"", ".", "xx/.."}) {
    setTranslationsDir(unusable);
    EXPECT_FALSE(bindTextDomain(domain::kAux, true)) << unusable;
    EXPECT_STREQ(auxText("no"), "no") << unusable;
  }
}

}  // namespace
}  // namespace zuv
