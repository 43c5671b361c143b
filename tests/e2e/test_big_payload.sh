#!/bin/sh
# A payload past every 32-bit limit: a sparse file of 2.2 GB of zeros beside
# a few small files, some of them behind it in the archive. The test makes
# the payload and builds its installer itself (the normal build does not),
# then checks the sizes --info reports and unpacks it, comparing the content.
. "$E2E_DIR/lib.sh"
here=$E2E_BUILD_DIR/tests/e2e
payload=$here/big-payload
installer=$here/e2e-big-installer
# Unpacked next to the build tree, on disk: /tmp may be a small tmpfs.
unpacked=$here/big-unpacked
big=2200000000
cleanup_big() { rm -rf "$payload" "$unpacked"; }
when_finished cleanup_big

free_kb=$(df -Pk "$here" | awk 'NR == 2 { print $4 }')
[ "$free_kb" -gt $((big / 1024 + 1048576)) ] || skip "less than 3.2 GB free in $here"

cleanup_big
mkdir -p "$payload/zuvinst/install" "$payload/zuvinst/data" "$payload/zuvinst/zz"
printf '#!/bin/sh\nexit 0\n' >"$payload/zuvinst/install/coreinstall"
chmod +x "$payload/zuvinst/install/coreinstall"
echo before >"$payload/zuvinst/data/a-small"
truncate -s "$big" "$payload/zuvinst/data/zeros"
echo after >"$payload/zuvinst/zz/after"
head -c 5000 /dev/urandom >"$payload/zuvinst/zz/random"

begin "building an installer with a 2.2 GB file"
cmake --build "$E2E_BUILD_DIR" --target e2e-big-installer >"$scratch/build.log" 2>&1 ||
  { fail "the build failed:" "$(tail -n 20 "$scratch/build.log")"; finish; }

begin "--info reports 64-bit sizes"
run "$installer" --info
expect_rc 0
# Files rounded up to 4 KiB, 4 KiB for each directory.
unpacked_size=$(find "$payload" -mindepth 1 -printf '%y %s\n' |
  awk '{ n += ($1 == "f") ? int(($2 + 4095) / 4096) * 4096 : 4096 } END { printf "%.0f", n }')
[ "$unpacked_size" -gt "$big" ] || fail "expected size $unpacked_size"
expect_stdout_has "Size of unpacked data: $unpacked_size bytes"
archive=$(find "$here/e2e-big-installer.payload" -name payload.tar.gz)
expect_stdout_has "Size of contained data: $(stat -c %s "$archive") bytes"

begin "--unpack gives back every byte"
run "$installer" --unpack "$unpacked"
expect_rc 0
expect_stdout_has "Unpacking installation data... succeeded"
diff -r -x zuv.info "$payload" "$unpacked" >"$scratch/diff" 2>&1 || fail "unpacked data differs:" "$(head -c 2000 "$scratch/diff")"
[ "$(stat -c %s "$unpacked/zuvinst/data/zeros")" = "$big" ] || fail "size of the big file"

finish
