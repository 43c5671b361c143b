#!/bin/sh
# A vendor with the installed toolkit only (cmake --install of this build):
# zuv-make-installer makes an installer where no compiler, assembler, linker
# or CMake is in PATH, from Python 3, tar and pigz alone. The installer shows
# the identity given, verifies, unpacks and installs (--batch --dir) as the
# reference installer does, and a second build is the same byte for byte.
. "$E2E_DIR/lib.sh"

need_root "the installer installs as root"
. "$VENDOR_DIR/settings.sh"
prefix=$scratch/prefix
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { begin "install"; fail "cmake --install:" "$(tail "$scratch/install.log")"; finish; }
payload=$scratch/payload
cp -a "$VENDOR_DIR/payload" "$payload"
export TZ=UTC

# Only what the toolkit needs, and a shell to run it from.
tools=$scratch/tools
mkdir "$tools"
for tool in sh tar pigz gzip; do ln -s "$(command -v "$tool")" "$tools/$tool"; done
# The interpreter itself, not a wrapper that may stand in for it in PATH.
ln -s "$(python3 -c 'import os, sys; print(os.path.realpath(sys.executable))')" "$tools/python3"
ln -s "$prefix/bin/zuv-make-installer" "$tools/zuv-make-installer"

# toolkit_make NAME [OPTION...]: makes $scratch/NAME with the toolkit, and
# nothing but $tools in PATH.
toolkit_make() {
  name=$1
  shift
  run env -i PATH="$tools" SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" zuv-make-installer \
    --product-code=sdk --version=7.3 "--build-label=acme 7" --build-revision=r42 --commit-id=abc123 \
    --support-address=help@acme.example "$@" "$payload" "$scratch/$name"
}

begin "no compiler, assembler, linker or CMake is in PATH"
for tool in cc gcc c++ g++ clang as ld objcopy cmake make; do
  ! PATH=$tools command -v "$tool" >/dev/null || fail "$tool is in PATH"
done

begin "the toolkit makes the installer"
toolkit_make acme-setup
expect_rc 0
expect_stdout_has "wrote $scratch/acme-setup"
installer=$scratch/acme-setup
[ -x "$installer" ] || fail "no installer"
is_static "$installer" || fail "not static:" "$(cat "$scratch/static")"

begin "--info shows the identity given"
run ZUV_I18N_DIR= "$installer" --info
expect_rc 0
sed -n '/^Product code name/,/^Build date/p' "$out" >"$scratch/identity"
cat >"$scratch/expected" <<'ROWS'
Product code name: sdk
Product full name: ZUV Development Kit
Product version: 7.3
Target architecture: x86_64
Target OS: linux
Library type: shared
Build type: release-speed
Build label: acme 7
Build revision: r42
Commit ID: abc123
Build date: Tue Nov 14 22:13:20 2023
ROWS
diff -u "$scratch/expected" "$scratch/identity" >"$scratch/diff" || fail "identity:" "$(cat "$scratch/diff")"

begin "--verify"
run "$installer" --verify
expect_rc 0
expect_stdout_has "succeeded"

begin "--unpack gives back the payload"
run "$installer" --unpack "$scratch/unpacked"
expect_rc 0
diff -r -x zuv.info "$payload" "$scratch/unpacked" >"$scratch/diff" 2>&1 || fail "unpacked data differs:" "$(cat "$scratch/diff")"

begin "--batch --dir runs the routine with the identity"
run ZUV_I18N_DIR= "$installer" --batch --dir "$scratch/product" -- --acme-record="$scratch/record"
expect_rc 0
expect_stdout_has "ACME routine ran"
grep -qx "version_nr 7.3" "$scratch/record" && grep -qx "build_nr r42" "$scratch/record" ||
  fail "routine record:" "$(cat "$scratch/record" 2>/dev/null)"

begin "a second build is the same, byte for byte"
toolkit_make again --work-dir "$scratch/other-work"
expect_rc 0
cmp "$installer" "$scratch/again" >/dev/null || fail "the installers differ:" "$(cmp "$installer" "$scratch/again")"

begin "an unset revision, commit and label show as unknown"
run env -i PATH="$tools" SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" zuv-make-installer --product-code=sdk \
  --version=7.3 --support-address=help@acme.example "$payload" "$scratch/bare"
expect_rc 0
run ZUV_I18N_DIR= "$scratch/bare" --info
expect_stdout_lacks "Build label"
expect_stdout_lacks "Build revision"
expect_stdout_lacks "Commit ID"
expect_stdout_lacks "rev29170"

finish
