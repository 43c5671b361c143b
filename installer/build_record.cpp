// build_record.cpp - this installer's build identity, read from its payload
// record (filled in by the installer writer, not compiled in).
#include "installer/payload_record.h"
#include "product/build_identity.h"

namespace zuv {

const BuildIdentity& thisBuild() {
  static const BuildIdentity build{zuv_payload_record.productCode,   zuv_payload_record.oemVariant,
                                   zuv_payload_record.productVersion, zuv_payload_record.buildLabel,
                                   zuv_payload_record.buildRevision,  zuv_payload_record.commitId,
                                   zuv_payload_record.buildDate,      zuv_payload_record.supportAddress};
  return build;
}

}  // namespace zuv
