// info_json.h - what --info tells, as one JSON object for programs.
//
// The keys are fixed and never translated; a value that is not known is
// null, never a translated placeholder. Texts pass through jsonString(), so
// any bytes that a release file or /etc/zuv.info holds give valid JSON.
// Nothing here throws but what the stream does.
//
//   {
//     "format": 1,
//     "product": {"code", "name", "version", "build_revision", "commit_id",
//                 "build_date" (ISO 8601, UTC), "architecture"},
//     "sizes": {"contained", "unpacked", "attached_configuration"} (bytes),
//     "environment": {"distribution", "version", "init_system", "escalation_tool"},
//     "installed": {"root", "version", "build_revision", "group", "user"} or null
//   }
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

#include "linuxinfo/linux_info.h"
#include "product/product_identity.h"

namespace zuv {

/// The version of the layout above; raised only when a key changes meaning or goes.
inline constexpr std::uint64_t kInfoJsonFormat = 1;

struct InfoFacts {
  explicit InfoFacts(ProductIdentity carried) : product(std::move(carried)) {}

  ProductIdentity product;  ///< the carried product with this build's identity
  std::uint64_t containedSize = 0;
  std::uint64_t unpackedSize = 0;
  std::optional<std::uint64_t> attachedSize;  ///< none without an attached configuration
  LinuxInfo environment;
  EscalationTool escalationTool = UnknownTool;
  std::optional<ProductIdentity> installed;  ///< the copy that /etc/zuv.info records
};

/// `seconds` since the epoch as "YYYY-MM-DDThh:mm:ssZ".
std::string isoUtcDate(std::int64_t seconds);

/// Writes the facts as one JSON object followed by a line break.
void writeInfoJson(std::ostream& out, const InfoFacts& facts);

}  // namespace zuv
