#!/bin/sh
# The installer in a root that holds nothing but itself, busybox with its
# applet links, /proc, /dev/null, a /tmp and a two-line /etc/passwd: no C
# library, no GNU tools. Every mode works with busybox's tar, sha256sum and
# rm, and nothing is left in /tmp. Runs chroot inside a private mount
# namespace (root only).
. "$E2E_DIR/lib.sh"
need_root "needs root for chroot and mount namespaces"
busybox=$(command -v busybox) || { echo "FAIL: busybox (Debian package busybox-static) is missing"; exit 1; }
is_static "$busybox" ||
  { echo "FAIL: $busybox is not statically linked (install busybox-static):"; cat "$scratch/static"; exit 1; }

begin "the installer is static: no program interpreter, no shared libraries"
is_static "$INSTALLER" || fail "not a static executable:" "$(cat "$scratch/static")"

root=$scratch/root
mkdir -p "$root/bin" "$root/proc" "$root/dev" "$root/tmp" "$root/etc" "$root/out"
cp "$INSTALLER" "$root/kvr-installer"
cp "$busybox" "$root/bin/busybox"
for applet in $("$busybox" --list); do
  [ -e "$root/bin/$applet" ] || ln -s busybox "$root/bin/$applet"
done
printf 'root:x:0:0:root:/root:/bin/sh\nnobody:x:65534:65534:nobody:/nonexistent:/bin/false\n' >"$root/etc/passwd"
: >"$root/dev/null"

# in_root ARGS...: runs /kvr-installer ARGS in the root with PATH=/bin; the
# streams land in $out and $err, the listing of /tmp afterwards in $root/out/left.
in_root() {
  run unshare -m sh -c '
    mount --bind /dev/null "$0/dev/null" && mount -t proc proc "$0/proc" &&
      mount -t tmpfs tmpfs "$0/tmp" || exit 99
    root=$0
    chroot "$root" /bin/env -i PATH=/bin LANG=C ZUV_NO_COLOR=1 /kvr-installer "$@"
    rc=$?
    ls -A "$root/tmp" >"$root/out/left"
    exit $rc' "$root" "$@"
}

begin "--version"
in_root --version
expect_rc 0
expect_stdout_has "4.00"
: | expect_stderr
expect_nothing_left cat "$root/out/left"

begin "--info"
in_root --info
expect_rc 0
expect_stdout_has "This is an installation package for:"
expect_stdout_has "Size of unpacked data: "
: | expect_stderr
expect_nothing_left cat "$root/out/left"

begin "--verify with busybox sha256sum"
in_root --verify
expect_rc 0
expect_stdout_has "Verifying contained installation data... succeeded"
: | expect_stderr
expect_nothing_left cat "$root/out/left"

begin "--unpack with busybox tar"
in_root --unpack /out/unpacked
expect_rc 0
: | expect_stderr
[ -x "$root/out/unpacked/zuvinst/install/coreinstall" ] || fail "nothing unpacked"
[ -f "$root/out/unpacked/zuvinst/install/zuv.info" ] || fail "zuv.info missing"
expect_nothing_left cat "$root/out/left"

begin "--batch install, cleaned up with busybox rm"
in_root --batch --dir /out/installed
expect_rc 0
expect_stdout_has "Cleaning up temporary files... succeeded"
[ -f "$root/out/installed/bin/kvr-status" ] || fail "the sample was not installed"
expect_nothing_left cat "$root/out/left"

begin "busybox sh and awk record the installation, which --info --json then shows"
grep -qxF '  root = "/out/installed";' "$root/etc/zuv.info" || fail "/etc/zuv.info:" "$(cat "$root/etc/zuv.info" 2>&1)"
in_root --info --json
expect_rc 0
python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["installed"]["root"])' "$out" >"$scratch/json-root" ||
  fail "not JSON:" "$(cat "$out")"
echo /out/installed | diff -u - "$scratch/json-root" >/dev/null || fail "installed root:" "$(cat "$scratch/json-root")"

finish
