// catalogue_check_test.cpp - damaged catalogues and catalogue directories of other owners.
#include "pal/fs/catalogue_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "pal/testing/scoped_temp_dir.h"

namespace zuv::fs {
namespace {

/// A catalogue as msgfmt lays it out: header, original and translation
/// tables, a hash table of `slots` entries, then the strings.
std::string catalogue(const std::vector<std::pair<std::string, std::string>>& messages, std::uint32_t slots = 7) {
  const std::uint32_t count = static_cast<std::uint32_t>(messages.size());
  std::vector<std::uint32_t> words = {0x950412de, 0, count, 28, 28 + 8 * count, slots, 28 + 16 * count};
  std::string strings;
  const std::uint32_t stringsAt = 28 + 16 * count + 4 * slots;
  std::vector<std::uint32_t> originals, translations;
  for (const auto& [key, text] : messages) {
    originals.insert(originals.end(), {static_cast<std::uint32_t>(key.size()),
                                       static_cast<std::uint32_t>(stringsAt + strings.size())});
    strings += key + '\0';
  }
  for (const auto& [key, text] : messages) {
    translations.insert(translations.end(), {static_cast<std::uint32_t>(text.size()),
                                             static_cast<std::uint32_t>(stringsAt + strings.size())});
    strings += text + '\0';
  }
  words.insert(words.end(), originals.begin(), originals.end());
  words.insert(words.end(), translations.begin(), translations.end());
  // Each string in the slot after its index: a sound table, lookups end at a zero.
  for (std::uint32_t i = 0; i < slots; ++i) words.push_back(i < count ? i + 1 : 0);
  std::string bytes(words.size() * 4, '\0');
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes + strings;
}

void putWord(std::string& bytes, std::size_t offset, std::uint32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

const std::vector<std::pair<std::string, std::string>> kMessages = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"}, {"Hello", "Hallo"}, {"World", "Welt"}};

TEST(CatalogueCheck, DamagedCataloguesAreRefused) {
  ASSERT_TRUE(isSoundCatalogue(catalogue(kMessages)));
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"short file", [](std::string& b) { b.resize(20); }},
      {"wrong magic", [](std::string& b) { putWord(b, 0, 0x12345678); }},
      {"unknown revision", [](std::string& b) { putWord(b, 4, 0x00020000); }},
      {"huge count", [](std::string& b) { putWord(b, 8, 0x40000000); }},
      {"table offset past the end", [](std::string& b) { putWord(b, 12, 0xfffffff0); }},
      {"translation table misaligned", [](std::string& b) { putWord(b, 16, 29); }},
      {"string offset past the end", [](std::string& b) { putWord(b, 28 + 12, 0x7fffffff); }},
      {"string length past the end", [](std::string& b) { putWord(b, 28 + 8, 0xffffff00); }},
      {"string without its NUL", [](std::string& b) { b.back() = 'x'; }},
      {"hash table past the end", [](std::string& b) { putWord(b, 20, 0x10000001); }},
      {"hash entry names no string", [](std::string& b) { putWord(b, 28 + 48, 9); }},
      {"truncated strings", [](std::string& b) { b.resize(b.size() - 3); }},
  };
  for (const Case& c : cases) {
    std::string bytes = catalogue(kMessages);
    c.damage(bytes);
    EXPECT_FALSE(isSoundCatalogue(bytes)) << c.what;
  }
}

TEST(CatalogueCheck, HashTablesWhoseLookupsCouldNotEnd) {
  // Every slot taken: a missing key is searched for ever.
  EXPECT_FALSE(isSoundCatalogue(catalogue(kMessages, 3)));
  // Not prime: some steps cycle without reaching the empty slots.
  EXPECT_FALSE(isSoundCatalogue(catalogue(kMessages, 8)));
  // Up to two slots the loader searches the sorted table and never hashes.
  EXPECT_TRUE(isSoundCatalogue(catalogue(kMessages, 0)));
}

class CatalogueDirTest : public ::testing::Test {
 protected:
  void write(const std::string& language, const std::string& domain, const std::string& bytes) {
    const std::string dir = dir_ / (language + "/LC_MESSAGES");
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/" + domain + ".mo", std::ios::binary) << bytes;
  }
  testing::ScopedTempDir dir_;
};

TEST_F(CatalogueDirTest, RefusesTheDomainsOfDamagedCatalogues) {
  write("de", "installer", catalogue(kMessages));
  write("de", "tclap", "garbage");
  write("fr", "installer", catalogue(kMessages).substr(0, 40));
  const CatalogueDirVerdict verdict = examineCatalogueDir(dir_.path(), std::nullopt);
  EXPECT_TRUE(verdict.usable);
  EXPECT_EQ(verdict.refusedDomains, (std::set<std::string>{"installer", "tclap"}));
}

TEST_F(CatalogueDirTest, RootRunsUseOnlyWhatRootAloneCanChange) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of other owners";
  ::chmod(dir_.path().c_str(), 0755);
  write("de", "installer", catalogue(kMessages));
  write("de", "zuvaux", catalogue(kMessages));
  const DirectoryTrust root{0, {}};
  EXPECT_TRUE(examineCatalogueDir(dir_.path(), root).refusedDomains.empty());

  // A catalogue that another account could rewrite is not used.
  ASSERT_EQ(::chown((dir_ / "de/LC_MESSAGES/zuvaux.mo").c_str(), 4242, 4242), 0);
  EXPECT_EQ(examineCatalogueDir(dir_.path(), root).refusedDomains, std::set<std::string>{"zuvaux"});

  // Nor a directory that someone else could fill, or a link to one.
  std::filesystem::create_directory_symlink("/tmp", dir_ / "fr");
  EXPECT_FALSE(examineCatalogueDir(dir_.path(), root).usable);
  std::filesystem::remove(dir_ / "fr");
  ASSERT_EQ(::chown(dir_.path().c_str(), 4242, 4242), 0);
  EXPECT_FALSE(examineCatalogueDir(dir_.path(), root).usable);
  EXPECT_TRUE(examineCatalogueDir(dir_.path(), DirectoryTrust{4242, {}}).usable);
}

}  // namespace
}  // namespace zuv::fs
