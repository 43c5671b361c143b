// capabilities.cpp - the capability operations over libcap-ng.
#include "pal/capabilities.h"

#include <cap-ng.h>
#include <errno.h>

#include <algorithm>
#include <cctype>

#include "pal/errno_map.h"
#include "pal/error.h"

namespace zuv {

namespace {

// The mask covers the five CapabilitySet bits, 1 to 16, so higher bits never reach libcap-ng.
constexpr unsigned kSetMask = 0x1f;

// SelectBoth, like any value outside the named ones, reaches CAPNG_SELECT_BOTH through the default
// case.
capng_select_t toSelect(CapabilitySelection selection) {
  switch (selection) {
    case SelectCapabilities:
      return CAPNG_SELECT_CAPS;
    case SelectBounding:
      return CAPNG_SELECT_BOUNDS;
    case SelectAmbient:
      return CAPNG_SELECT_AMBIENT;
    case SelectAll:
      return CAPNG_SELECT_ALL;
    default:
      return CAPNG_SELECT_BOTH;
  }
}

// The bits are passed on unchanged, so the CapabilitySet values are used directly as libcap-ng's
// set type bits.
capng_type_t toType(unsigned sets) { return static_cast<capng_type_t>(sets & kSetMask); }

// libcap-ng reports failure by a negative result; errno says why when it was
// set, otherwise the result itself is the best number there is.
template <typename Call>
int checked(Call call) {
  // errno is cleared first so that a value left over from an earlier call is never reported; if a
  // failing call leaves errno at 0, a result of -1 is reported as error number 1.
  errno = 0;
  const int result = call();
  if (result < 0) throwOsError(OsOp::Generic, errno != 0 ? errno : -result);
  return result;
}

}  // namespace

int capabilityFromName(const std::string& name) {
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // Only one prefix is removed, so "cap_cap_chown" reaches libcap-ng as "CAP_CHOWN", which the
  // tests expect to be rejected.
  if (upper.starts_with("CAP_")) upper.erase(0, 4);
  const int capability = capng_name_to_capability(upper.c_str());
  if (capability < 0) throw RuntimeError("Invalid capability name encountered");
  return capability;
}

std::string capabilityName(int capability) {
  // Negative numbers are rejected before the unsigned cast, which would otherwise turn -1 into a
  // huge capability number.
  const char* name = capability < 0 ? nullptr : capng_capability_to_name(static_cast<unsigned>(capability));
  if (name == nullptr) throw RuntimeError("Invalid capability bit encountered");
  return name;
}

void readCapabilities() {
  checked([] { return capng_get_caps_process(); });
}

// The result of capng_clear is not checked, so this function never throws.
void clearCapabilities(CapabilitySelection selection) { capng_clear(toSelect(selection)); }

void applyCapabilities(CapabilitySelection selection) {
  checked([selection] { return capng_apply(toSelect(selection)); });
}

CapabilityHolding heldCapabilities(CapabilitySelection selection) {
  // A negative result makes checked throw before any of the comparisons below are made.
  const int result = checked([selection] { return static_cast<int>(capng_have_capabilities(toSelect(selection))); });
  if (result == CAPNG_FULL) return CapabilityHolding::Full;
  // Any other value, CAPNG_NONE included, gives None.
  return result == CAPNG_PARTIAL ? CapabilityHolding::Partial : CapabilityHolding::None;
}

std::vector<int> capabilitiesIn(unsigned sets) {
  std::vector<int> held;
  // The loop ends at the first number libcap-ng has no name for, so the list is ascending and
  // stops at libcap-ng's last known capability.
  for (int capability = 0; capng_capability_to_name(static_cast<unsigned>(capability)) != nullptr; ++capability) {
    if (hasCapability(sets, capability)) held.push_back(capability);
  }
  return held;
}

void addCapability(unsigned sets, int capability) {
  checked([&] { return capng_update(CAPNG_ADD, toType(sets), static_cast<unsigned>(capability)); });
}

void dropCapability(unsigned sets, int capability) {
  checked([&] { return capng_update(CAPNG_DROP, toType(sets), static_cast<unsigned>(capability)); });
}

bool hasCapability(unsigned sets, int capability) {
  // Only a result of exactly 1 counts, so a failure result also reads as not held and never
  // throws.
  return capng_have_capability(toType(sets), static_cast<unsigned>(capability)) == 1;
}

// Mode 2 initialises the supplementary groups, mode 0 sets no group flag, and any other mode, 1
// included, drops them; the bounding set is cleared in every mode.
void changeIdWithCapabilities(int uid, int gid, int mode) {
  int flags = CAPNG_CLEAR_BOUNDING;
  if (mode == 2) {
    flags |= CAPNG_INIT_SUPP_GRP;
  } else if (mode != 0) {
    flags |= CAPNG_DROP_SUPP_GRP;
  }
  checked([&] { return capng_change_id(uid, gid, static_cast<capng_flags_t>(flags)); });
}

}  // namespace zuv
