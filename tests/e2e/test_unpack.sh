#!/bin/sh
# --unpack and --tempdir: target directories, refusals, tar's options, zuv.info.
. "$E2E_DIR/lib.sh"
with_fixture_etc
verified="Verifying contained installation data... succeeded"
unpacking="Unpacking installation data... "

begin "relative --unpack path with a trailing slash"
cd "$scratch"
run "$INSTALLER" --unpack rel/dir/
expect_rc 0
{ title; echo "$verified"; echo "${unpacking}succeeded"; } | expect_stdout
: | expect_stderr
[ -x "$scratch/rel/dir/zuvinst/install/coreinstall" ] || fail "nothing unpacked into $scratch/rel/dir"
package_info | diff -u - "$scratch/rel/dir/zuvinst/install/zuv.info" >/dev/null ||
  fail "zuv.info differs:" "$(cat "$scratch/rel/dir/zuvinst/install/zuv.info")"

begin "an existing empty directory is used"
mkdir "$scratch/empty"
run ZUV_I18N_DIR= "$INSTALLER" --noverify -x "$scratch/empty"
expect_rc 0
[ -d "$scratch/empty/zuvinst" ] || fail "nothing unpacked into the empty directory"

begin "a directory holding one hidden file is refused"
mkdir "$scratch/hidden" && touch "$scratch/hidden/.keep"
run ZUV_I18N_DIR= "$INSTALLER" --noverify --unpack "$scratch/hidden"
expect_rc 2
{ title; echo "${unpacking}failed"; } | expect_stdout
echo "The given path '$scratch/hidden' already contains data. Refusing to unpack data into non-empty directory." | expect_stderr
[ "$(ls -A "$scratch/hidden")" = ".keep" ] || fail "the refused directory was changed"

begin "a regular file is refused"
touch "$scratch/file"
run ZUV_I18N_DIR= "$INSTALLER" --noverify --tempdir "$scratch/file"
expect_rc 2
{ title; echo "${unpacking}failed"; echo /tmp; } | expect_stdout
echo "The given path '$scratch/file' is already existing but not a directory" | expect_stderr

begin "a place below a file ends the step's line before the report"
run ZUV_I18N_DIR= "$INSTALLER" --noverify --tempdir "$scratch/file/below"
expect_rc 2
{ title; echo "${unpacking}failed"; } | expect_stdout
printf 'Error creating the temporary directory:\nFile system error at location: "%s": Not a directory (20)\n' "$scratch/file" | expect_stderr

begin "two top-level entries fail after tar and stay"
run ZUV_I18N_DIR= "$E2E_TWO_INSTALLER" --noverify --unpack "$scratch/two"
expect_rc 2
{ title; echo "${unpacking}failed"; } | expect_stdout
echo "More than one directory entries in $scratch/two." | expect_stderr
[ -f "$scratch/two/first/file" ] && [ -f "$scratch/two/second/file" ] || fail "extracted entries were removed"

begin "--verbose detail lines"
run ZUV_I18N_DIR= "$INSTALLER" --noverify --verbose --unpack "$scratch/verbose/new"
expect_rc 0
{ title; printf '\n-- extracting temporary installation data into '"'%s'"'\n' "$scratch/verbose/new"
  printf '%s\n-- creating directory '"'%s'"'\n' "$unpacking" "$scratch/verbose/new"
  printf '\n-- using '"'%s'"' for unpacking installation data\nsucceeded\n' "$(command -v tar)"
} | expect_stdout

begin "tar gets --warning=no-timestamp unless --compatibility"
stand_in tar "printf '%s\n' \"\$*\" >>'$scratch/tar.log'; pwd >>'$scratch/tar-dirs.log'; exec $(command -v tar) \"\$@\""
run ZUV_I18N_DIR= PATH="$stand_ins:$PATH" "$INSTALLER" --noverify --unpack "$scratch/plain"
expect_rc 0
run ZUV_I18N_DIR= PATH="$stand_ins:$PATH" "$INSTALLER" --noverify --compatibility --unpack "$scratch/compat"
expect_rc 0
grep -x 'xz.*' "$scratch/tar.log" >"$scratch/unpacks"
printf 'xz --warning=no-timestamp\nxz\n' | diff -u - "$scratch/unpacks" >/dev/null ||
  fail "tar was called as:" "$(cat "$scratch/tar.log")"

begin "the translation pass extracts only the catalogues and runs the installer again"
run PATH="$stand_ins:$PATH" "$INSTALLER" --noverify --verify
expect_rc 0
grep -qx 'xz zuvinst/i18n --strip-components=2' "$scratch/tar.log" || fail "no catalogue extraction:" "$(cat "$scratch/tar.log")"
line=$(grep -nx 'xz zuvinst/i18n --strip-components=2' "$scratch/tar.log" | tail -n 1 | cut -d: -f1)
catalogues=$(sed -n "${line:-0}p" "$scratch/tar-dirs.log")
case "$catalogues" in /tmp/zuvi18n.??????) ;; *) fail "catalogues extracted in '$catalogues'" ;; esac
[ -e "$catalogues" ] && fail "catalogue directory $catalogues was left behind"

finish
