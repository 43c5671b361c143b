#!/bin/sh
# --verify with the real sha256sum, a damaged archive and stand-in tools.
. "$E2E_DIR/lib.sh"
with_fixture_etc
cd /tmp
verifying="Verifying contained installation data... "

begin "--verify passes"
run "$INSTALLER" --verify
expect_rc 0
{ title; echo "${verifying}succeeded"; } | expect_stdout
: | expect_stderr

begin "a changed archive byte fails verification"
damaged=$scratch/damaged-installer
python3 - "$INSTALLER" "$E2E_ARCHIVE" "$damaged" <<'PY'
import sys
image = bytearray(open(sys.argv[1], 'rb').read())
archive = open(sys.argv[2], 'rb').read()
start = image.find(archive)
assert start > 0 and image.find(archive, start + 1) < 0, "archive not found once"
image[start + len(archive) // 2] ^= 0xFF
open(sys.argv[3], 'wb').write(image)
PY
chmod +x "$damaged"
run ZUV_I18N_DIR= "$damaged" --verify
expect_rc 2
{ title; printf '%s' "$verifying"; } | expect_stdout
echo "The computed hash value doesn't match the recorded hash value" | expect_stderr

begin "--noverify --unpack still runs tar on the damaged archive"
run ZUV_I18N_DIR= "$damaged" --noverify --unpack "$scratch/damaged-unpack"
expect_rc 2
expect_stdout_has "Unpacking installation data... failed"
expect_stderr_has "Error unpacking the contained tarball. '$(command -v tar)' exited with '2'."

begin "--noverify --verify runs no checksum tool"
stand_in sha256sum "touch '$scratch/sha256sum-ran'; exec /usr/bin/sha256sum \"\$@\""
run PATH="$stand_ins:$PATH" "$INSTALLER" --noverify --verify
expect_rc 0
title | expect_stdout
[ -e "$scratch/sha256sum-ran" ] && fail "sha256sum was run"

# checksum_fault PATH MESSAGE: --verify fails with the failure word and MESSAGE.
checksum_fault() {
  run PATH="$1" "$INSTALLER" --verify
  expect_rc 2
  { title; echo "${verifying}failed"; } | expect_stdout
  echo "$2" | expect_stderr
}

begin "no sha256sum in PATH"
hide_tools sha256sum
checksum_fault "$(path_without sha256sum)" \
  "Cannot verify data, because the 'sha256sum' program wasn't found on this system"

begin "a digest of 63 characters"
stand_in sha256sum 'cat >/dev/null; printf "%063d *-\n" 0'
checksum_fault "$stand_ins:$PATH" \
  "Hash value obtained from '$stand_ins/sha256sum' has got an unexpected length: 63 instead of 64"

begin "a failing checksum tool"
stand_in sha256sum 'cat >/dev/null; exit 4'
checksum_fault "$stand_ins:$PATH" "Running '$stand_ins/sha256sum' failed"

begin "an upper-case digest is accepted"
stand_in sha256sum '/usr/bin/sha256sum "$@" | tr a-f A-F'
run PATH="$stand_ins:$PATH" "$INSTALLER" --verify
expect_rc 0
{ title; echo "${verifying}succeeded"; } | expect_stdout

finish
