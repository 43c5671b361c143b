#!/bin/sh
# Places for the unpacked data that the run refuses before anything is
# written: a /tmp mounted noexec for an installation, a /tmp too small for the
# unpacked archive. Each case runs in a private mount namespace with its own
# tmpfs on /tmp (root only); what is left in that /tmp afterwards is listed.
. "$E2E_DIR/lib.sh"
need_root "needs root for mount namespaces"
with_private_etc
# Outside /tmp, which the cases cover with their own mounts.
work=$(mktemp -d "$E2E_BUILD_DIR/e2e-place.XXXXXX")
when_finished 'rm -rf "$work"'
batch_start() { title; echo "Performing an unattended batch installation"; echo "Verifying contained installation data... succeeded"; }

# with_tmp OPTIONS INSTALLER ARGS...: runs the installer with a fresh tmpfs
# mounted on /tmp with OPTIONS; $work/left receives what /tmp holds afterwards.
with_tmp() {
  options=$1; shift
  run unshare -m sh "$E2E_DIR/own_tmp.sh" "$options" sh -c '"$@"; rc=$?
    ls -A /tmp | { [ -n "$E2E_TMP_KEPT" ] && grep -vxF "$E2E_TMP_KEPT" || cat; } >"'"$work"'/left"
    exit $rc' sh "$@"
}

begin "noexec /tmp: the installation stops before unpacking"
with_tmp noexec,size=16m "$INSTALLER" --batch --dir "$work/noexec"
expect_rc 2
batch_start | expect_stdout
echo "The file system of '/tmp' is mounted with the option 'noexec': the install routine cannot be started from there. Please choose a directory on another file system with --tempdir." | expect_stderr
expect_nothing_left cat "$work/left"
[ ! -e "$work/noexec" ] || fail "something was installed"

begin "noexec /tmp: --tempdir on an executable file system installs"
with_tmp noexec,size=16m "$INSTALLER" --batch --tempdir "$work/temp" --dir "$work/installed"
expect_rc 0
expect_stdout_has "Unpacking installation data... succeeded"
expect_nothing_left cat "$work/left"
[ -f "$work/installed/bin/kvr-status" ] || fail "the sample was not installed"
[ ! -e "$work/temp" ] || fail "the --tempdir directory was left"

begin "noexec /tmp: --unpack needs no execution"
with_tmp noexec,size=16m "$INSTALLER" --unpack /tmp/unpacked
expect_rc 0
: | expect_stderr
[ "$(cat "$work/left")" = unpacked ] || fail "/tmp holds:" "$(cat "$work/left")"

begin "a /tmp smaller than the unpacked archive: refused before anything is written"
with_tmp size=64k "$INSTALLER" --batch --dir "$work/small"
expect_rc 2
batch_start | expect_stdout
# The space still free depends on what the catalogues took; the need is the recorded size.
need=$(od -An -tu8 "$(dirname "$E2E_ARCHIVE")/payload.size" | tr -d ' ')
need_mb=$(awk -v b="$need" 'BEGIN { v = b / 1048576 * 100; c = int(v); if (c < v) c++; printf "%.2f", c / 100 }')
[ "$(wc -l <"$err")" = 1 ] || fail "stderr has more than one line:" "$(cat "$err")"
grep -Eq "^Not enough space in '/tmp' for the installation data: $need_mb MB are needed, but only 0\.0[0-9] MB are available\. Please free some space or choose another directory with --tempdir\.$" "$err" ||
  fail "stderr:" "$(cat "$err")"
expect_nothing_left cat "$work/left"
[ ! -e "$work/small" ] || fail "something was installed"

begin "--unpack into a too small file system names --unpack"
with_tmp size=64k "$INSTALLER" --noverify --unpack /tmp/x
expect_rc 2
expect_stderr_has "choose another directory with --unpack."
expect_nothing_left cat "$work/left"

begin "--info gives the unpacked size beside the archive's"
run "$INSTALLER" --info
expect_rc 0
archive=$(stat -c %s "$E2E_ARCHIVE")
grep -A1 '^Size of contained data' "$out" >"$work/sizes"
printf 'Size of contained data: %s bytes (%s MB)\nSize of unpacked data: %s bytes (%s MB)\n' \
  "$archive" "$(awk -v b="$archive" 'BEGIN { printf "%.2f", b / 1048576 }')" \
  "$need" "$(awk -v b="$need" 'BEGIN { printf "%.2f", b / 1048576 }')" |
  diff -u - "$work/sizes" >/dev/null ||
  fail "sizes:" "$(grep '^Size' "$out")"

finish
