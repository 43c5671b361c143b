// product_registry.h - the product kinds of the family and their names.
//
// The one place that knows each kind's code name, its section name in the
// global product configuration file, its full name and whether it runs under
// service accounts. Kinds 0 to 11 are products (7 is none), 12 means "no
// product set"; every other value is treated like 7. Nothing here throws
// except on memory exhaustion.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zuv {

class ProductIdentity;

/// A product kind: 0 to 11 (7 unused), 12 for none.
using ProductKind = int32_t;

/// The kind of the product that carries no product yet.
inline constexpr ProductKind kNoProduct = 12;

/// The code name of `kind`; the translated "invalid" for kinds that are no product.
std::string codeName(ProductKind kind);
/// The name of the kind's group in the global file; the translated "unknown" for no product.
std::string sectionName(ProductKind kind);
/// The full name for people; kind 4 has a second name for one OEM variant
/// (exact, case-sensitive match); the translated "ZUV Invalid Product" for no product.
std::string fullName(ProductKind kind, const std::string& oemVariant);
/// The kind of a code name (exact, case-sensitive), or nothing for an unknown name.
std::optional<ProductKind> kindFromCodeName(const std::string& name);
/// The default service group of the product: "zuv" for every product.
std::string defaultGroupName(const ProductIdentity& identity);
/// The default service user of the product: "zuv" for every product.
std::string defaultUserName(const ProductIdentity& identity);
/// Whether the product runs under a service group and user.
bool hasServiceAccounts(ProductKind kind);

}  // namespace zuv
