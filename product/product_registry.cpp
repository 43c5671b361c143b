// product_registry.cpp - the registry table and the code-name lookup.
#include "product/product_registry.h"

#include <array>
#include <map>

#include "pal/text_domains.h"

namespace zuv {

namespace {

struct Entry {
  const char* codeName;
  const char* sectionName;
  const char* fullName;
};

// Indexed by kind; kind 7 is no product and is answered by the translated texts.
constexpr std::array<Entry, 12> kEntries = [] {
  std::array<Entry, 12> entries{};
#define ZUV_PRODUCT_KIND(kind, code, section, full) entries[kind] = Entry{code, section, full};
#include "product/product_kinds.def"
#undef ZUV_PRODUCT_KIND
  return entries;
}();

constexpr ProductKind kGateway = 4;
constexpr const char* kGatewayOemVariant = "tarnvik";
constexpr const char* kGatewayOemFullName = "ZUV Tarnvik Sensing Gateway";

// Service accounts per kind 0 to 9; kind 1 is also tested on its own.
constexpr std::array<bool, 10> kServiceAccounts{true,  false, true,  true,  true,
                                                false, false, false, true,  true};

const Entry* entryOf(ProductKind kind) {
  if (kind < 0 || kind >= static_cast<ProductKind>(kEntries.size())) return nullptr;
  const Entry& entry = kEntries[static_cast<size_t>(kind)];
  return entry.codeName ? &entry : nullptr;
}

using CodeNameTable = std::map<std::string, ProductKind>;

const CodeNameTable& codeNameTable() {
  // A function-local table, so that lookups from other static initialisers
  // never see it unbuilt.
  static const CodeNameTable table = [] {
    CodeNameTable t;
    for (size_t kind = 0; kind < kEntries.size(); ++kind) {
      if (kEntries[kind].codeName) t.emplace(kEntries[kind].codeName, static_cast<ProductKind>(kind));
    }
    t.emplace(kEntries[0].sectionName, 0);
    return t;
  }();
  return table;
}

// Builds the table at program start.
[[maybe_unused]] const CodeNameTable& kCodeNames = codeNameTable();

}  // namespace

std::string codeName(ProductKind kind) {
  const Entry* entry = entryOf(kind);
  return entry ? entry->codeName : tuxinfoText("invalid");
}

std::string sectionName(ProductKind kind) {
  const Entry* entry = entryOf(kind);
  return entry ? entry->sectionName : tuxinfoText("unknown");
}

std::string fullName(ProductKind kind, const std::string& oemVariant) {
  const Entry* entry = entryOf(kind);
  if (!entry) return tuxinfoText("ZUV Invalid Product");
  if (kind == kGateway && oemVariant == kGatewayOemVariant) return kGatewayOemFullName;
  return entry->fullName;
}

std::optional<ProductKind> kindFromCodeName(const std::string& name) {
  const CodeNameTable& table = codeNameTable();
  auto found = table.find(name);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

std::string defaultGroupName(const ProductIdentity&) { return "zuv"; }

std::string defaultUserName(const ProductIdentity&) { return "zuv"; }

bool hasServiceAccounts(ProductKind kind) {
  if (kind == 1) return true;
  return kind >= 0 && kind < static_cast<ProductKind>(kServiceAccounts.size()) &&
         kServiceAccounts[static_cast<size_t>(kind)];
}

}  // namespace zuv
