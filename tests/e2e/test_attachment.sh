#!/bin/sh
# The attached configuration: ELF section "zuv" found by --info, the last of
# that name wins, other names are not attachments.
. "$E2E_DIR/lib.sh"
cd /tmp
export ZUV_I18N_DIR=

head -c 1000 /dev/urandom >"$scratch/a.cfg"
head -c 3000000 /dev/zero >"$scratch/b.cfg"

attached_line() {
  run "$1" --info
  expect_rc 0
  grep '^Size of attached configuration' "$out"
}

begin "no section: no line"
[ -z "$(attached_line "$INSTALLER")" ] || fail "an attachment was reported"

begin "the attach script's section is reported with its size"
bash "$E2E_DIR/../../embed/attach-config.sh" "$INSTALLER" "$scratch/b.cfg" "$scratch/one" >/dev/null
[ "$(attached_line "$scratch/one")" = "Size of attached configuration: 3000000 bytes (2.86 MB)" ] ||
  fail "reported: $(attached_line "$scratch/one")"

begin "of two sections named zuv the last one wins"
objcopy --add-section zuv="$scratch/a.cfg" "$INSTALLER" "$scratch/step1"
objcopy --add-section zuw="$scratch/b.cfg" "$scratch/step1" "$scratch/step2"
objcopy --rename-section zuw=zuv "$scratch/step2" "$scratch/two"
sizes=$(readelf -SW "$scratch/two" | awk '$2 == "zuv" {print $6} $3 == "zuv" {print $7}' | tr '\n' ' ')
[ "$sizes" = "0003e8 2dc6c0 " ] || fail "unexpected section layout: $sizes"
[ "$(attached_line "$scratch/two")" = "Size of attached configuration: 3000000 bytes (2.86 MB)" ] ||
  fail "reported: $(attached_line "$scratch/two")"

begin "zuv2 and ZUV are no attachments"
objcopy --add-section zuv2="$scratch/a.cfg" --add-section ZUV="$scratch/a.cfg" "$INSTALLER" "$scratch/others"
[ -z "$(attached_line "$scratch/others")" ] || fail "zuv2 or ZUV was taken as attachment"

finish
