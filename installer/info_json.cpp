// info_json.cpp - the JSON form of the package and environment information.
#include "installer/info_json.h"

#include <time.h>

#include "installer/json_writer.h"
#include "product/product_registry.h"

namespace zuv {

namespace {

/// An empty text means "not known": null.
void textOrNull(JsonWriter& json, const char* key, const std::string& text) {
  // The key is always written and only its value switches, so an empty build revision gives
  // "build_revision": null rather than an empty string.
  json.key(key);
  if (text.empty())
    json.null();
  else
    json.value(text);
}

void writeProduct(JsonWriter& json, const ProductIdentity& product) {
  const BuildInfo& build = product.build;
  json.key("product").beginObject();
  json.key("code").value(codeName(product.kind));
  json.key("name").value(fullName(product.kind, build.oemVariant));
  textOrNull(json, "version", build.productVersion);
  textOrNull(json, "build_revision", build.buildRevision);
  textOrNull(json, "commit_id", build.commitId);
  // A build without a date, and a date that gmtime_r cannot convert, both reach textOrNull as an
  // empty text and become null.
  textOrNull(json, "build_date", build.isDateSet() ? isoUtcDate(build.dateSeconds()) : "");
  textOrNull(json, "architecture", build.targetArch);
  json.endObject();
}

void writeSizes(JsonWriter& json, const InfoFacts& facts) {
  json.key("sizes").beginObject();
  json.key("contained").value(facts.containedSize);
  json.key("unpacked").value(facts.unpackedSize);
  json.key("attached_configuration");
  // Absent and zero differ: no attachment writes null, while an attachment of size 0 writes 0.
  if (facts.attachedSize)
    json.value(*facts.attachedSize);
  else
    json.null();
  json.endObject();
}

// Only the names that do not depend on the language: "unknown" is null.
void writeEnvironment(JsonWriter& json, const LinuxInfo& info, EscalationTool tool) {
  json.key("environment").beginObject();
  // Only values in the half-open range from Ubuntu up to UnknownDistribution get a name;
  // UnknownDistribution or anything outside it becomes null, so no translated placeholder reaches
  // the output.
  textOrNull(json, "distribution",
             info.distribution >= Ubuntu && info.distribution < UnknownDistribution
                 ? distributionName(info.distribution)
                 : "");
  textOrNull(json, "version", info.description);
  textOrNull(json, "init_system", info.initSystem >= Systemd && info.initSystem < UnknownInit
                                              ? initSystemName(info.initSystem)
                                              : "");
  // Any tool but su and sudo, UnknownTool included, is written as null.
  textOrNull(json, "escalation_tool", tool == Su || tool == Sudo ? escalationToolName(tool) : "");
  json.endObject();
}

void writeInstalled(JsonWriter& json, const std::optional<ProductIdentity>& installed) {
  json.key("installed");
  if (!installed) {
    json.null();
    return;
  }
  json.beginObject();
  // The root is written as it is, so an empty root stays an empty string instead of null.
  json.key("root").value(installed->rootDir);
  textOrNull(json, "version", installed->build.productVersion);
  textOrNull(json, "build_revision", installed->build.buildRevision);
  textOrNull(json, "group", installed->group);
  textOrNull(json, "user", installed->user);
  json.endObject();
}

}  // namespace

std::string isoUtcDate(std::int64_t seconds) {
  const time_t when = static_cast<time_t>(seconds);
  struct tm utc {};
  if (!gmtime_r(&when, &utc)) return "";
  char buffer[64];
  // strftime returns 0 when the text does not fit; the 20 characters of a date such as
  // 2021-11-23T11:04:42Z fit the buffer easily.
  const size_t length = strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(buffer, length);
}

void writeInfoJson(std::ostream& out, const InfoFacts& facts) {
  JsonWriter json(out);
  json.beginObject();
  // The sections follow the format number in a fixed order: product, sizes, environment,
  // installed.
  json.key("format").value(kInfoJsonFormat);
  writeProduct(json, facts.product);
  writeSizes(json, facts);
  writeEnvironment(json, facts.environment, facts.escalationTool);
  writeInstalled(json, facts.installed);
  json.endObject();
}

}  // namespace zuv
