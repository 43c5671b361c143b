// capabilities.h - the Linux capabilities of this process, through libcap-ng.
//
// libcap-ng keeps a working copy of the capability sets: readCapabilities()
// fills it from the process, the update functions change the copy, and
// applyCapabilities() writes it back. Names are libcap-ng's ("chown",
// "net_admin"); a name may be given in any letter case, with or without the
// prefix CAP_.
//
// Errors: RuntimeError "Invalid capability name encountered" and "Invalid
// capability bit encountered" from the conversions; OsError with errno (or the
// error number libcap-ng returned) from every libcap-ng call that fails.
#pragma once

#include <string>
#include <vector>

namespace zuv {

/// Which sets an operation covers; values outside 0..4 mean Both.
enum CapabilitySelection : int {
  SelectCapabilities = 0,  ///< effective, permitted, inheritable
  SelectBounding = 1,
  SelectBoth = 2,
  SelectAmbient = 3,
  SelectAll = 4,
};

/// Set type bits of single-capability operations (combine with |); masked to five bits.
enum CapabilitySet : unsigned {
  EffectiveSet = 1,
  PermittedSet = 2,
  InheritableSet = 4,
  BoundingSet = 8,
  AmbientSet = 16,
};

/// How much of a selection the working copy holds.
enum class CapabilityHolding { None, Partial, Full };

/// The number of a capability name.
int capabilityFromName(const std::string& name);
/// libcap-ng's name of capability `capability`.
std::string capabilityName(int capability);

/// Fills the working copy from this process.
void readCapabilities();
/// Empties `selection` in the working copy.
void clearCapabilities(CapabilitySelection selection);
/// Writes `selection` of the working copy to this process.
void applyCapabilities(CapabilitySelection selection);

/// How much of `selection` the working copy holds.
CapabilityHolding heldCapabilities(CapabilitySelection selection);
/// The capabilities in every set of `sets` in the working copy, ascending.
std::vector<int> capabilitiesIn(unsigned sets);

/// Adds `capability` to `sets` of the working copy.
void addCapability(unsigned sets, int capability);
/// Drops `capability` from `sets` of the working copy.
void dropCapability(unsigned sets, int capability);
/// True only when libcap-ng reports `capability` in `sets` of the working copy.
bool hasCapability(unsigned sets, int capability);

/// Changes to `uid` and `gid` keeping the working copy's capabilities, and
/// clears the bounding set. Supplementary groups: mode 2 initialises those of
/// the user `uid`, mode 0 leaves them, any other mode drops them.
void changeIdWithCapabilities(int uid, int gid, int mode);

}  // namespace zuv
