#!/bin/sh
# Directories named by --tempdir and --unpack: the install routine runs from
# the --tempdir directory, so it must be the user's own and writable by nobody
# else; an --unpack directory must only be the user's. Runs as a throw-away
# account with a private group; refused directories are left as they were.
. "$E2E_DIR/lib.sh"

need_root "a throw-away account is made with useradd"
command -v runuser >/dev/null || skip "needs runuser"
throwaway_account || { fail "cannot create a throw-away account"; finish; }
installer=$scratch/installer
cp "$E2E_ROUTINE_INSTALLER" "$installer" && chmod 755 "$installer"
shared_group=$(getent group users | cut -d: -f1)
[ -n "$shared_group" ] || { fail "no group 'users'"; finish; }

# empty_dir NAME OWNER:GROUP MODE: an empty directory in the account's home.
empty_dir() {
  mkdir "$account_home/$1" && chown "$2" "$account_home/$1" && chmod "$3" "$account_home/$1"
  echo "$account_home/$1"
}

# install_into DIR: installs as the account without elevation, temporary data in DIR.
install_into() {
  as_account ZUV_FORCE_NON_ROOT=1 E2E_ROUTINE="exit 0" "$installer" -b --tempdir "$1"
}

# expect_refused DIR MESSAGE: the unpack step failed with MESSAGE about DIR,
# which is still there and empty.
expect_refused() {
  expect_rc 2
  expect_stdout_has "Unpacking installation data... failed"
  printf "$2\n" "$1" | expect_stderr
  [ -d "$1" ] && [ -z "$(ls -A "$1")" ] || fail "$1 was changed"
}

begin "--tempdir: another user's directory"
dir=$(empty_dir foreign nobody: 0777)
install_into "$dir"
expect_refused "$dir" "The given path '%s' belongs to another user. Refusing to unpack data into it."

begin "--tempdir: the user's directory, writable by a shared group"
dir=$(empty_dir shared "$account:$shared_group" 0770)
install_into "$dir"
expect_refused "$dir" \
  "The given path '%s' can be written by other users. Refusing to use it for temporary installation data."

begin "--tempdir: the user's directory, writable by all"
dir=$(empty_dir open "$account:" 0777)
install_into "$dir"
expect_refused "$dir" \
  "The given path '%s' can be written by other users. Refusing to use it for temporary installation data."

begin "--tempdir: a symbolic link to the user's own directory"
target=$(empty_dir target "$account:" 0700)
ln -s "$target" "$account_home/link"
install_into "$account_home/link"
expect_refused "$account_home/link" \
  "The given path '%s' is a symbolic link. Refusing to use it for temporary installation data."
[ -d "$target" ] && [ -z "$(ls -A "$target")" ] || fail "the link's target was changed"

begin "--tempdir: group-writable by the user's own private group (umask 002)"
dir=$(empty_dir private "$account:$account" 0775)
install_into "$dir"
expect_rc 0
expect_stdout_has "=== Exited installation routine ==="
expect_stdout_has "Cleaning up temporary files... succeeded"
[ -d "$dir" ] && [ -z "$(ls -A "$dir")" ] || fail "the named directory was not left empty"

begin "--tempdir: a mount point stays mounted and empty after the install"
# Below root-owned directories only: root refuses anything else.
mount_point=$scratch/mounted
mkdir -m 700 "$mount_point"
if mount -t tmpfs -o mode=0700 zuv-e2e "$mount_point" 2>/dev/null; then
  when_case_ends 'umount "$mount_point"'
  run E2E_ROUTINE="exit 0" "$installer" -b --tempdir "$mount_point"
  expect_rc 0
  expect_stdout_has "Cleaning up temporary files... succeeded"
  : | expect_stderr
  mountpoint -q "$mount_point" || fail "no longer mounted"
  [ -z "$(ls -A "$mount_point")" ] || fail "left in the mount point:" "$(ls -A "$mount_point")"
else
  echo "# no tmpfs mount here; the mount point case is left out"
fi

begin "a start directory the user cannot enter again does not fail the run"
closed=$(empty_dir closed root: 0700)
for args in "-b" "--unpack $account_home/unpacked"; do
  # shellcheck disable=SC2086
  (cd "$closed" && runuser -u "$account" -- env ZUV_FORCE_NON_ROOT=1 E2E_ROUTINE="exit 0" \
    "$installer" $args </dev/null >"$out" 2>"$err")
  rc=$?
  expect_rc 0
  : | expect_stderr
done
[ -f "$account_home/unpacked/zuvinst/install/zuv.info" ] || fail "--unpack left nothing"

begin "--tempdir: a relative value that looks like an option lies below the start directory and is made 0700"
name=-zuv-e2e-$$
as_account ZUV_FORCE_NON_ROOT=1 E2E_ROUTINE="exit 0" "$installer" -b -k --tempdir "$name"
expect_rc 0
: | expect_stderr
expect_stdout_has "Temporary installation data will remain in '$account_home/$name'"
[ -f "$account_home/$name/zuvinst/install/zuv.info" ] || fail "nothing unpacked into $account_home/$name"
[ "$(stat -c '%a %U' "$account_home/$name" 2>/dev/null)" = "700 $account" ] ||
  fail "made as $(stat -c '%a %U' "$account_home/$name" 2>&1)"
as_account ZUV_FORCE_NON_ROOT=1 E2E_ROUTINE="exit 0" "$installer" -b --tempdir "$name"
expect_rc 2
expect_stderr_has "already contains data"
rm -rf "${account_home:?}/$name"
: >"/tmp/$name"
when_case_ends 'rm -f "/tmp/$name"'
as_account ZUV_FORCE_NON_ROOT=1 E2E_ROUTINE="exit 0" "$installer" -b --tempdir "$name"
expect_rc 0
expect_stdout_has "Cleaning up temporary files... succeeded"
[ -e "$account_home/$name" ] && fail "$account_home/$name left behind"
[ -e "/tmp/$name" ] || fail "a file in /tmp of the same name was removed"

begin "--unpack: another user's directory is refused, a shared group's is not"
dir=$(empty_dir unpack-foreign nobody: 0777)
as_account "$installer" --unpack "$dir"
expect_refused "$dir" "The given path '%s' belongs to another user. Refusing to unpack data into it."
dir=$(empty_dir unpack-shared "$account:$shared_group" 0770)
as_account "$installer" --unpack "$dir"
expect_rc 0
[ -d "$dir/zuvinst" ] || fail "nothing unpacked into $dir"

begin "--unpack: a missing directory is made with mode 0700"
as_account "$installer" --unpack new/sub
expect_rc 0
[ "$(stat -c %a "$account_home/new/sub")" = 700 ] || fail "made with $(stat -c %a "$account_home/new/sub")"

expect_nothing_left account_leftovers
finish
