// dev_null.h - the platform's two handles on "/dev/null".
//
// The platform start-up opens them and its shutdown closes them; child
// processes take them as discarded standard streams. Using one while they are
// closed throws UsageError. They are not guarded: open and close them while no
// other thread uses them.
#pragma once

#include "pal/fs/file.h"

namespace zuv::fs {

/// Opens "/dev/null" read only for devNullIn() and write only for devNullOut();
/// handles already open are kept. Throws as File::open.
void openDevNull();
/// Closes both handles; a failure is reported on standard error.
void closeDevNull() noexcept;
/// The read-only handle; UsageError when it is not open.
File& devNullIn();
/// The write-only handle; UsageError when it is not open.
File& devNullOut();

}  // namespace zuv::fs
