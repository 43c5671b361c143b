#!/bin/sh
# The installer on a kernel without the system calls of Linux 3.11 and later:
# e2e-old-kernel makes all of them fail with ENOSYS (close_range, clone3,
# getrandom, statx, rseq, pidfd_*, ...), so the fallbacks of our code and of
# the static C library run. Every mode works; a descriptor inherited without
# close-on-exec still does not reach the install routine.
. "$E2E_DIR/lib.sh"
old_kernel=$E2E_OLD_KERNEL

begin "the filter takes effect"
run "$old_kernel" true
expect_rc 0

begin "--version"
run "$old_kernel" "$INSTALLER" --version
expect_rc 0
: | expect_stderr

begin "--info and --verify"
run "$old_kernel" "$INSTALLER" --info
expect_rc 0
expect_stdout_has "Size of unpacked data: "
: | expect_stderr
run "$old_kernel" "$INSTALLER" --verify
expect_rc 0
expect_stdout_has "Verifying contained installation data... succeeded"
: | expect_stderr

begin "--unpack"
run "$old_kernel" "$INSTALLER" --unpack "$scratch/unpacked"
expect_rc 0
: | expect_stderr
[ -f "$scratch/unpacked/zuvinst/install/zuv.info" ] || fail "nothing unpacked"

begin "an installation: no descriptor leaks into the routine without close_range"
exec 7>"$scratch/leaked"
run E2E_ROUTINE="fds $scratch/fds" ZUV_FORCE_NON_ROOT=1 "$old_kernel" "$E2E_ROUTINE_INSTALLER" --batch
exec 7>&-
expect_rc 0
[ -s "$scratch/fds" ] || fail "the routine did not run"
! grep -qx 7 "$scratch/fds" || fail "descriptor 7 reached the routine:" "$(tr '\n' ' ' <"$scratch/fds")"

finish
