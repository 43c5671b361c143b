#!/bin/sh
# A vendor builds a signed installer of their own product in one command
# (scripts/make-installer.sh, which builds the runtime and runs the
# installer writer) and checks what it carries: --version, the
# title, --info, zuv.info, the support hint, the routine's own arguments, and
# the signature, also after attaching a configuration. Leaves the installer
# and zuv-sysinfo in $VENDOR_WORK/out for the reproducibility check.
. "$E2E_DIR/lib.sh"

need_root "the installer installs as root"
command -v gpg >/dev/null && command -v gpgv >/dev/null || skip "needs gpg and gpgv (Debian gnupg, gpgv)"
. "$VENDOR_DIR/settings.sh"
make_installer=$SOURCE_DIR/scripts/make-installer.sh
build=$VENDOR_WORK/make-installer-build
out_dir=$VENDOR_WORK/out
rm -rf "$out_dir" && mkdir -p "$out_dir"
payload=$VENDOR_DIR/payload
installer=$out_dir/$output_name
export TZ=UTC

begin "an unknown product code fails the configure step and lists the codes"
run sh "$make_installer" -j2 --build-dir "$build" "$payload" "$out_dir/$output_name" -DZUV_PRODUCT_CODE=acme
[ "$rc" != 0 ] || fail "make-installer accepted the product code 'acme'"
tr -s ' \n' '  ' <"$err" >"$scratch/flat"
grep -qF "Product code 'acme' is not in the product registry. Known product codes: ana, cli-tools, col-agent, desktopagent, doc, dsk, gtw, kvr, rly, sdk, snc, sto" "$scratch/flat" ||
  fail "no list of the codes:" "$(cat "$err")"
[ ! -e "$installer" ] || fail "an installer was written"

throwaway_key 'ACME Release <release@acme.example>' || skip "gpg cannot make a key here"
key=$(gpg --batch --with-colons --list-keys release@acme.example 2>/dev/null | awk -F: '/^fpr/ { print $10; exit }')

begin "one command builds and signs the installer"
run sh "$make_installer" -j2 --build-dir "$build" "$payload" "$installer" "$@" \
  "-DZUV_SIGNING_KEY=$key" "-DZUV_SIGNING_HOMEDIR=$GNUPGHOME"
expect_rc 0
expect_stdout_has "wrote $installer, its signature $output_name.sig and the public key vendor.gpg"
[ -x "$installer" ] && [ -f "$installer.sig" ] && [ -f "$out_dir/vendor.gpg" ] ||
  fail "missing output:" "$(ls "$out_dir")"
cp "$installer" "$out_dir/$output_name.plain"
cmake --build "$build" --target zuv-sysinfo -j2 >"$scratch/sysinfo.log" 2>&1 || fail "zuv-sysinfo:" "$(tail "$scratch/sysinfo.log")"
cp "$build/zuv-sysinfo" "$out_dir/zuv-sysinfo"

begin "a second run on the same build directory is refused while one runs"
cp "$installer" "$scratch/before"
run flock "$build/make-installer.lock" sh "$make_installer" -j2 --build-dir "$build" "$payload" "$installer" \
  -DZUV_VERSION=9.9
expect_rc 1
expect_stderr_has "another run of make-installer.sh is using the build directory '$build'"
cmp -s "$scratch/before" "$installer" || fail "the refused run changed the installer"

begin "payload and output names with ';' and '\\' build"
cp -a "$payload" "$scratch/pay;load"
for name in 'semi;colon' 'back\slash'; do
  run sh "$make_installer" -j2 --build-dir "$build" "$scratch/pay;load" "$scratch/$name" "$@"
  expect_rc 0
  run "$scratch/$name" --version
  expect_stdout_has "ZUV Development Kit 7.3"
done

begin "--version and title"
run "$installer" --version
expect_rc 0
printf '\n%s  version: ZUV Development Kit 7.3\n\n' "$installer" | expect_stdout
run "$out_dir/zuv-sysinfo" --version
printf '\n%s  version: ZUV Development Kit 7.3\n\n' "$out_dir/zuv-sysinfo" | expect_stdout

begin "--info shows the identity of the settings"
run ZUV_I18N_DIR= "$installer" --info
expect_rc 0
printf '%28s%s\n%28s%s\n%28s%s\n\n' '' '-----------------------' '' '> ZUV Development Kit <' '' '-----------------------' >"$scratch/title"
head -n 4 "$out" | diff -u "$scratch/title" - >/dev/null || fail "title:" "$(head -n 4 "$out")"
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

begin "the routine gets its own arguments and zuv.info"
record=$scratch/record
run ZUV_I18N_DIR= "$installer" --batch -- --acme-mode "two words" --acme-record="$record" --reinvoked
expect_rc 0
expect_stdout_has "ACME routine ran"
cat >"$scratch/expected" <<'RECORD'
--batch
--acme-mode
two words
--reinvoked

product sdk
oem 
arch x86_64
os linux
build_type release-speed
lib_type shared
version_nr 7.3
scm_id abc123
build_label acme 7
build_nr r42
build_date 1700000000
RECORD
diff -u "$scratch/expected" "$record" >"$scratch/diff" || fail "routine record:" "$(cat "$scratch/diff")"

begin "the support hint names the vendor's address"
run ZUV_I18N_DIR= "$installer" --batch -- --acme-exit=1
expect_rc 2
expect_stdout_has "mail at help@acme.example. If you do so"
expect_stdout_lacks "zuv-helpdesk"

begin "the signature checks out offline with gpgv"
(cd "$out_dir" && gpgv --keyring ./vendor.gpg "$output_name.sig" "$output_name") >/dev/null 2>&1 ||
  fail "gpgv rejects the fresh installer"

# flipped FILE OFFSET: whether gpgv rejects a copy of FILE with the byte at OFFSET changed.
flipped_rejected() {
  cp "$1" "$scratch/flipped"
  byte=$(od -An -tu1 -j "$2" -N 1 "$1" | tr -d ' ')
  printf "$(printf '\\%03o' $(((byte + 1) % 256)))" |
    dd of="$scratch/flipped" bs=1 seek="$2" conv=notrunc 2>/dev/null
  ! gpgv --keyring "$out_dir/vendor.gpg" "$1.sig" "$scratch/flipped" >/dev/null 2>&1
}
size=$(stat -c %s "$installer")
for offset in 0 1000 $((size / 2)) $((size - 1)); do
  flipped_rejected "$installer" "$offset" || fail "gpgv accepts a change at byte $offset"
done

begin "attaching a configuration signs the final file"
printf 'site = "acme-lab";\n' >"$scratch/site.cfg"
run sh "$make_installer" -j2 --build-dir "$build" --attach "$scratch/site.cfg" "$payload" "$installer" "$@" \
  "-DZUV_SIGNING_KEY=$key" "-DZUV_SIGNING_HOMEDIR=$GNUPGHOME"
expect_rc 0
(cd "$out_dir" && gpgv --keyring ./vendor.gpg "$output_name.sig" "$output_name") >/dev/null 2>&1 ||
  fail "gpgv rejects the installer with its configuration"
run ZUV_I18N_DIR= "$installer" --info
expect_stdout_has "Size of attached configuration: 19 bytes"
# The section's offset in the file: readelf -S -W "[Nr] Name Type Address Off Size".
section=$(readelf -S -W "$installer" | sed -n 's/^ *\[ *[0-9]*\] \(.*\)$/\1/p' | awk '$1 == "zuv" { print $4 }')
[ -n "$section" ] || fail "no section zuv"
flipped_rejected "$installer" $(($(printf "%d" "0x$section") + 3)) || fail "gpgv accepts a changed configuration"

finish
