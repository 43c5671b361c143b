#!/bin/sh
# coreinstall_test.sh - runs the sample install routine against scratch
# packages and installation directories.
#   sh coreinstall_test.sh <payload>/zuvinst

set -u

source_dir=${1:?usage: coreinstall_test.sh ZUVINST_DIR}

# when_finished COMMAND: runs COMMAND when the script ends, also after a
# failure or an interruption (HUP, INT, TERM); last-registered first.
at_exit=""
when_finished() { at_exit="$1
$at_exit"; }
trap 'eval "$at_exit"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Run as root, the routine records what it installs in /etc/zuv.info. The
# test runs again in a private mount namespace whose /etc is the machine's
# with a scratch layer on top (overlayfs; a copy where that is not
# available), so that the machine's /etc never changes.
if [ "$(id -u)" -eq 0 ] && [ -z "${COREINSTALL_PRIVATE_ETC:-}" ]; then
    layer=$(mktemp -d "${TMPDIR:-/tmp}/zuv-coreinstall-etc.XXXXXX") || exit 1
    when_finished 'rmdir -- "$layer"'
    COREINSTALL_PRIVATE_ETC=1 unshare -m sh -c '
        mount -t tmpfs tmpfs "$0" && mkdir "$0/upper" "$0/work" || exit 99
        mount -t overlay overlay -o "lowerdir=/etc,upperdir=$0/upper,workdir=$0/work" /etc 2>/dev/null ||
            { cp -a /etc "$0/copy" && mount --bind "$0/copy" /etc; } || exit 99
        exec "$@"' "$layer" sh "$0" "$@"
    exit $?
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zuv-coreinstall-test.XXXXXX") || exit 1
when_finished 'rm -rf -- "$tmp"'
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# new_package NAME: a fresh copy of the package with the installer's zuv.info.
new_package() {
    package=$tmp/$1/zuvinst
    mkdir -p "$tmp/$1"
    cp -a "$source_dir" "$package"
    printf '\nproduct kvr\noem \narch %s\nos linux\nbuild_type release-speed\nlib_type shared\nversion_nr 4.00\nscm_id 4d1163d342\nbuild_label release-kvr-4-0\nbuild_nr rev29170\nbuild_date 1637665482\n' \
        "$(uname -m)" >"$package/install/zuv.info"
}

# run EXPECTED_STATUS INPUT ARGS...: runs the routine of $package with INPUT
# on stdin (and PATH=$run_path when that is set); output in $out. A status
# mismatch is a failure.
run_path=
run() {
    expected=$1
    input=$2
    shift 2
    printf '%s' "$input" >"$tmp/stdin"
    PATH=${run_path:-$PATH} "$package/install/coreinstall" "$@" <"$tmp/stdin" >"$tmp/out" 2>&1
    status=$?
    out=$(cat "$tmp/out")
    if [ "$status" -ne "$expected" ]; then
        fail "coreinstall $*: status $status, expected $expected; output:
$out"
    fi
}

expect_output() {
    case $out in
        *"$1"*) ;;
        *) fail "output lacks '$1':
$out" ;;
    esac
}

mode() { stat -c %a "$1"; }

# Batch installation: files, modes, the record, the installed programs.
new_package pkg
target=$tmp/opt/zuv/kvr
run 0 "" --batch --dir "$target/"
expect_output "Installing the ZUV Trusted Lan Sensing Server 4.00 (rev29170) into '$target'"
expect_output "Installing sbin... done"
for file in sbin/kvr-sensord:755 bin/kvr-status:755 lib/kvr/kvr-common.sh:644 etc/kvr.conf:644 doc/README:644; do
    path=$target/${file%:*}
    if [ ! -f "$path" ]; then
        fail "$path was not installed"
    elif [ "$(mode "$path")" != "${file#*:}" ]; then
        fail "$path has mode $(mode "$path"), expected ${file#*:}"
    fi
done
grep -qx 'product kvr' "$target/etc/kvr-install.info" || fail "installation record lacks the product"
version=$("$target/sbin/kvr-sensord" --version)
[ "$version" = "kvr-sensord (ZUV Trusted Lan Sensing Server) 4.00" ] || fail "kvr-sensord --version: $version"
"$target/sbin/kvr-sensord" --check-config >/dev/null || fail "the installed configuration is invalid"

# Updating: unchanged configuration is simply kept, a changed one too, with
# the package's version next to it.
run 0 "" --batch --no-progress --dir "$target"
[ ! -e "$target/etc/kvr.conf.new" ] || fail "kvr.conf.new written for an unchanged configuration"
case $out in *"Installing sbin"*) fail "--no-progress still printed progress" ;; esac
echo "interval = 5" >>"$target/etc/kvr.conf"
run 0 "" --batch --verbose --dir "$target"
expect_output "Kept your configuration '$target/etc/kvr.conf'"
expect_output "-- package directory: $package"
grep -qx 'interval = 5' "$target/etc/kvr.conf" || fail "the changed configuration was overwritten"
cmp -s "$target/etc/kvr.conf.new" "$package/etc/kvr.conf" || fail "kvr.conf.new is not the package's file"

# Interactive confirmation: answer, expected status, whether it installs.
for entry in "n|3|no" "no|3|no" "N|3|no" "|3|no" "y|0|yes" "yes|0|yes" "
|0|yes"; do
    answer=${entry%%|*}
    rest=${entry#*|}
    expected=${rest%%|*}
    installs=${rest#*|}
    dir=$tmp/ask.$expected.$installs.$(printf '%s' "$answer" | od -An -tx1 | tr -d ' \n')
    input=$answer
    [ -z "$answer" ] || input="$answer
"
    run "$expected" "$input" --dir "$dir"
    case $out in *"Please answer"*) fail "answer '$answer' was not understood" ;; esac
    if [ "$installs" = yes ] && [ ! -f "$dir/sbin/kvr-sensord" ]; then
        fail "answer '$answer' did not install"
    elif [ "$installs" = no ] && [ -e "$dir" ]; then
        fail "answer '$answer' created $dir"
    fi
done
run 3 "maybe
n
" --dir "$tmp/ask.repeat"
expect_output "Please answer 'y' or 'n'."

# Refused command lines and targets; none may create anything.
: >"$tmp/a-file"
mkdir -p "$tmp/linked/elsewhere"
ln -s "$tmp/linked/elsewhere" "$tmp/linked/bin"
for args in "--bogus" "--dir" "--dir=/x" "--dir relative/path" "--dir /" "extra" \
    "--dir $tmp/a-file" "--dir $tmp/a-file/below" "--dir $tmp/linked" \
    "--user no-such-user-zuv --dir $tmp/refused"; do
    # shellcheck disable=SC2086 # the table holds no blanks inside arguments
    run 1 "" --batch $args
done
[ ! -e "$tmp/refused" ] || fail "a refused call created its target"
[ -z "$(ls -A "$tmp/linked/elsewhere")" ] || fail "files were installed through a symbolic link"
run 1 "" --bogus
expect_output "unknown switch '--bogus'"

# --check-compatible only checks.
run 0 "" --check-compatible --dir "$tmp/checked/kvr"
expect_output "can be installed into '$tmp/checked/kvr'"
[ ! -e "$tmp/checked" ] || fail "--check-compatible created the target"
run 1 "" --check-compatible --batch --dir "$tmp/a-file"
expect_output "'$tmp/a-file' exists but is not a directory"
# A system without cmp: a PATH holding every other tool the routine uses.
mkdir "$tmp/tools"
for tool in cp mkdir id uname date cat; do
    ln -s "$(command -v "$tool")" "$tmp/tools/$tool"
done
run_path=$tmp/tools
run 1 "" --check-compatible --dir "$tmp/checked/kvr"
run_path=
expect_output "the required program 'cmp' was not found"

# Package problems: missing record, wrong product, foreign architecture and a
# missing part (the last two pass with --relaxed).
new_package broken
sed -i 's/^arch .*/arch sparc64/' "$package/install/zuv.info"
run 1 "" --batch --dir "$tmp/broken-target"
expect_output "built for 'sparc64'"
run 0 "" --batch --relaxed --dir "$tmp/broken-target"
expect_output "ignored: --relaxed"
rm -r "$package/doc"
run 1 "" --check-compatible --dir "$tmp/broken-target2"
expect_output "the package lacks its 'doc' directory"
run 0 "" --batch --relaxed --dir "$tmp/broken-target2"
sed -i 's/^product .*/product abc/' "$package/install/zuv.info"
run 1 "" --batch --relaxed --dir "$tmp/broken-target3"
expect_output "names product 'abc', not 'kvr'"
rm "$package/install/zuv.info"
run 1 "" --batch --dir "$tmp/broken-target3"
expect_output "package information file"
[ ! -e "$tmp/broken-target3" ] || fail "a broken package was installed"

# Ownership: the package as unpacked by a user, installed by root, gives
# root's files with the package's modes; a directory that was there keeps
# its owner and mode, and a link at a file's place is replaced, not followed.
if [ "$(id -u)" -eq 0 ]; then
    new_package owned
    chown -R 4242:4242 "$package"
    owned=$tmp/owned-target
    mkdir -p "$owned/sbin" && chmod 0750 "$owned/sbin"
    mkdir -p "$owned/bin"
    echo precious >"$tmp/victim"
    ln -s "$tmp/victim" "$owned/bin/kvr-status"
    run 0 "" --batch --dir "$owned"
    foreign=$(find "$owned" ! -user 0 -o ! -group 0)
    [ -z "$foreign" ] || fail "installed files not root's: $foreign"
    [ "$(mode "$owned/sbin")" = 750 ] || fail "an existing directory's mode was changed to $(mode "$owned/sbin")"
    [ "$(mode "$owned/sbin/kvr-sensord")" = 755 ] || fail "kvr-sensord has mode $(mode "$owned/sbin/kvr-sensord")"
    [ "$(cat "$tmp/victim")" = precious ] || fail "a file was written through a link at its target"
    [ -f "$owned/bin/kvr-status" ] && [ ! -L "$owned/bin/kvr-status" ] || fail "the link at the target stayed"
fi

# --check-compatible says what an installation would meet: no directory can
# be made below /proc, whatever the permissions say to root.
new_package proc
run 1 "" --check-compatible --dir /proc/zuv-check/kvr
expect_output "cannot create"

# Accounts and daemons.
new_package accounts
run 0 "" --batch --user root --group root --desktop-user root --start-daemons --keep-running \
    --compatibility --dir "$tmp/accounts-target"
grep -qx 'user root' "$tmp/accounts-target/etc/kvr-install.info" || fail "user not recorded"
grep -qx 'group root' "$tmp/accounts-target/etc/kvr-install.info" || fail "group not recorded"
expect_output "is valid"

# The record in /etc/zuv.info (root only: another user's installation is
# not recorded, and says so).
global=/etc/zuv.info
expect_global() {
    if ! printf '%s' "$1" | cmp -s - "$global"; then
        fail "$global differs; expected:
$1
found:
$(cat "$global" 2>&1)"
    fi
}
if [ "$(id -u)" -eq 0 ]; then
    # The build identity of the package information file, in its order.
    identity='  oem = "";
  arch = "'$(uname -m)'";
  os = "linux";
  build_type = "release-speed";
  lib_type = "shared";
  version_nr = "4.00";
  scm_id = "4d1163d342";
  build_label = "release-kvr-4-0";
  build_nr = "rev29170";
  build_date = 1637665482L;'

    new_package record
    rm -f "$global"
    run 0 "" --batch --verbose --dir "$tmp/first"
    expect_output "-- installation recorded in '$global'"
    expect_global "kvr = {
  root = \"$tmp/first\";
$identity
};
"
    [ "$(stat -c '%a %U' "$global")" = "644 root" ] || fail "$global has $(stat -c '%a %U' "$global")"

    # Other products' entries, comments and layout stay; the old kvr entry
    # goes, wherever it stood; the file is replaced, not written in place.
    others='# products on this machine
snc = { root = "/opt/snc"; note = "kvr = { root = \"x\"; };"; };  // not kvr
/* kvr = { root = "/commented"; }; */
'
    printf '%skvr = {\n  root = "/old"; list = ( 1, [ "}" ], { a = "{"; } );\n};\nlast : "a" "b"\n' "$others" >"$global"
    # A reader that has the old file open keeps reading the old file.
    exec 3<"$global"
    run 0 "" --batch --user root --group root --dir "$tmp/second"
    expect_global "$others"'last : "a" "b"
kvr = {
  root = "'"$tmp/second"'";
'"$identity"'
  group = "root";
  user = "root";
};
'
    grep -q '/old' <&3 || fail "the old file was written in place"
    exec 3<&-
    leftover=$(ls -A /etc | grep '^zuv\.info\.')
    [ -z "$leftover" ] || fail "temporary files left in /etc: $leftover"

    # A directory whose name holds a quote, a backslash and a line break is
    # written in the file's escapes.
    odd="$tmp/q\"b\\l
x"
    run 0 "" --batch --dir "$odd"
    grep -qxF '  root = "'"$tmp"'/q\"b\\l\x0ax";' "$global" || fail "hostile root recorded as:
$(grep root "$global")"

    # A file whose syntax is broken is not rewritten: the routine fails.
    printf 'kvr = { root = "/unclosed;\n' >"$global"
    cp "$global" "$tmp/broken-global"
    run 1 "" --batch --dir "$tmp/third"
    expect_output "'$global' is not in the expected syntax"
    cmp -s "$global" "$tmp/broken-global" || fail "a broken $global was changed"

    rm -f "$global"
    mkdir "$global"
    run 1 "" --batch --dir "$tmp/fourth"
    expect_output "'$global' is not a regular file"
    rmdir "$global"

    # Another user installs, but does not touch /etc/zuv.info.
    chmod 755 "$tmp"
    mkdir -m 777 "$tmp/anyone"
    new_package nobody
    chmod -R a+rX "$tmp/nobody"
    # util-linux's setpriv (busybox has one of that name without --reuid).
    setpriv=
    for candidate in /usr/bin/setpriv /bin/setpriv; do [ -x "$candidate" ] && setpriv=$candidate && break; done
    if [ -n "$setpriv" ]; then
        printf '' >"$tmp/stdin"
        "$setpriv" --reuid=65534 --regid=65534 --clear-groups "$package/install/coreinstall" --batch \
            --dir "$tmp/anyone/kvr" <"$tmp/stdin" >"$tmp/out" 2>&1 || fail "a non-root installation failed: $(cat "$tmp/out")"
        out=$(cat "$tmp/out")
        expect_output "not running as root: the installation is not recorded in '$global'"
        [ ! -e "$global" ] || fail "a non-root installation wrote $global"
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "coreinstall: $failures failure(s)" >&2
    exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
    # Exit code 77: ctest reports the script as skipped, not as passed.
    echo "coreinstall: skipped: the ownership and /etc/zuv.info checks need root"
    exit 77
fi
echo "coreinstall: ok"
