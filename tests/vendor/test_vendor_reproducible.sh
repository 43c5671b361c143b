#!/bin/sh
# The same sources, payload and settings give the same installer and
# zuv-sysinfo wherever the source and build trees lie: a copy of the source
# tree at another path, built in a build tree outside it (the vendor test's
# tree lies inside the sources), must give the bytes of vendor_installer.
. "$E2E_DIR/lib.sh"

. "$VENDOR_DIR/settings.sh"
reference=$VENDOR_WORK/out
[ -f "$reference/$output_name.plain" ] && [ -f "$reference/zuv-sysinfo" ] ||
  skip "vendor_installer has not left its installer in $reference"
# Kept between runs: the copy keeps the sources' times, so a later run only
# rebuilds what changed.
copy=$VENDOR_WORK/repro/elsewhere/at/another/depth/src
build=$VENDOR_WORK/repro/b
mkdir -p "$copy" "$build"
(cd "$SOURCE_DIR" && tar -cf - --exclude=./.git --exclude='./build*' .) | (cd "$copy" && tar -xf -) ||
  { begin "copy"; fail "cannot copy the sources"; finish; }
payload=$VENDOR_WORK/repro/payload
rm -rf "$payload" && cp -a "$VENDOR_DIR/payload" "$payload"

begin "a second tree at another path builds the same installer"
run sh "$copy/scripts/make-installer.sh" -j2 --build-dir "$build" "$payload" "$build/$output_name" "$@"
expect_rc 0
cmp "$reference/$output_name.plain" "$build/$output_name" >/dev/null ||
  fail "the installers differ:" "$(cmp "$reference/$output_name.plain" "$build/$output_name")"

begin "and the same zuv-sysinfo"
cmake --build "$build" --target zuv-sysinfo -j2 >"$scratch/log" 2>&1 || fail "zuv-sysinfo:" "$(tail "$scratch/log")"
cmp "$reference/zuv-sysinfo" "$build/zuv-sysinfo" >/dev/null ||
  fail "zuv-sysinfo differs:" "$(cmp "$reference/zuv-sysinfo" "$build/zuv-sysinfo")"

finish
