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

# util-linux's setpriv (busybox has one of that name without --reuid).
setpriv=
for candidate in /usr/bin/setpriv /bin/setpriv; do [ -x "$candidate" ] && setpriv=$candidate && break; done

# as_user NAME COMMAND...: runs COMMAND as the account NAME.
as_user() {
    name=$1
    shift
    "$setpriv" --reuid="$(id -u "$name")" --regid="$(id -g "$name")" --clear-groups "$@"
}

# run EXPECTED_STATUS INPUT ARGS...: runs the routine of $package with INPUT
# on stdin (and PATH=$run_path when that is set), as the account $run_as
# when that is set; output in $out. A status mismatch is a failure.
run_path=
run_as=
run() {
    expected=$1
    input=$2
    shift 2
    printf '%s' "$input" >"$tmp/stdin"
    set -- "$package/install/coreinstall" "$@"
    if [ -n "$run_as" ]; then
        set -- as_user "$run_as" "$@"
    fi
    (PATH=${run_path:-$PATH}; "$@") <"$tmp/stdin" >"$tmp/out" 2>&1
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

# As root: a throw-away account that plants files and links where it can,
# made in the private /etc and removed at the end.
account=
if [ "$(id -u)" -eq 0 ]; then
    [ -n "$setpriv" ] || { echo "coreinstall: util-linux's setpriv is missing" >&2; exit 1; }
    account=zuvci$$
    useradd -U -M -d /nonexistent -s /bin/sh "$account" || exit 1
    when_finished 'userdel "$account" 2>/dev/null'
    chmod 755 "$tmp"
fi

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

# Every value is a single line of a record: a control character in one is
# refused with the switch's name before anything is made. The first is the
# attack on the record, a line of its own for a sudoers file; a trailing line
# break must not be lost on the way in.
new_package values
esc=$(printf '\033')
for entry in "--desktop-user|x
user ALL=(root) NOPASSWD: ALL" "--user|root
" "--group|root	x" "--dir|$tmp/ctl-target
x" "--dir|$tmp/ctl-target${esc}[2J"; do
    switch=${entry%%|*}
    run 1 "" --batch --dir "$tmp/ctl-target" "$switch" "${entry#*|}"
    expect_output "the value of switch '$switch' holds a control character"
done
[ -z "$(ls -d "$tmp"/ctl-target* 2>/dev/null)" ] || fail "a refused value let the routine make its target"

# The root directory is refused wherever a spelling of the path leads to it.
# Only checked (--check-compatible): a fault would otherwise install into /.
ln -s / "$tmp/to-root"
ln -s "$tmp/to-root/etc/.." "$tmp/via-links"
for spelling in / // /. /etc/.. /tmp/../ "$tmp/to-root" "$tmp/via-links/"; do
    run 1 "" --check-compatible --batch --dir "$spelling"
    expect_output "refusing to install into the root directory"
done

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
# Run as root the routine takes the system's tools whatever PATH says, so
# the missing tool is shown to another account.
run_path=$tmp/tools
run_as=$account
run 1 "" --check-compatible --dir "$tmp/checked/kvr"
run_path=
run_as=
expect_output "the required program 'cmp' was not found"
# As root, a caller's programs first in PATH (an id that says "not root"
# among them) are not run.
if [ "$(id -u)" -eq 0 ]; then
    mkdir "$tmp/callers-tools"
    for tool in id cp mkdir mv; do
        printf '#!/bin/sh\necho %s >>"%s"\necho 1000\n' "$tool" "$tmp/callers-tools-ran" >"$tmp/callers-tools/$tool"
        chmod 755 "$tmp/callers-tools/$tool"
    done
    run_path=$tmp/callers-tools:$PATH
    run 0 "" --batch --dir "$tmp/callers-path"
    run_path=
    [ ! -e "$tmp/callers-tools-ran" ] || fail "the caller's programs ran as root: $(cat "$tmp/callers-tools-ran")"
fi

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
# its owner and mode. Whatever is at a name the routine writes (a link to a
# file or to a directory, another name of a file) is replaced, never written
# through, and no temporary name is left.
if [ "$(id -u)" -eq 0 ]; then
    new_package owned
    chown -R 4242:4242 "$package"
    owned=$tmp/owned-target
    mkdir -p "$owned/sbin" "$owned/bin" "$owned/doc" "$owned/etc" "$tmp/victim-dir"
    chmod 0750 "$owned/sbin"
    echo precious >"$tmp/victim"
    ln -s "$tmp/victim" "$owned/bin/kvr-status"
    ln "$tmp/victim" "$owned/sbin/kvr-sensord"
    ln "$tmp/victim" "$owned/etc/kvr-install.info"
    ln -s "$tmp/victim-dir" "$owned/doc/README"
    run 0 "" --batch --dir "$owned"
    foreign=$(find "$owned" ! -user 0 -o ! -group 0)
    [ -z "$foreign" ] || fail "installed files not root's: $foreign"
    [ "$(mode "$owned/sbin")" = 750 ] || fail "an existing directory's mode was changed to $(mode "$owned/sbin")"
    [ "$(mode "$owned/sbin/kvr-sensord")" = 755 ] || fail "kvr-sensord has mode $(mode "$owned/sbin/kvr-sensord")"
    [ "$(cat "$tmp/victim")" = precious ] || fail "a file was written through a link at its target"
    [ "$(stat -c %h "$tmp/victim")" = 1 ] || fail "a hard link at a target name stayed"
    [ -z "$(ls -A "$tmp/victim-dir")" ] || fail "a file was put into the directory a link at its name led to"
    for name in bin/kvr-status doc/README; do
        [ -f "$owned/$name" ] && [ ! -L "$owned/$name" ] || fail "the link at $name stayed"
    done
    grep -qx 'product kvr' "$owned/etc/kvr-install.info" || fail "the record was not written"
    temporary=$(find "$owned" -name '.*')
    [ -z "$temporary" ] || fail "temporary names left: $temporary"

    # Links of root's on the way are followed, a relative one from where it
    # stands, to a directory that is there or one still to be made.
    mkdir "$tmp/real-target"
    ln -s real-target "$tmp/link-target"
    ln -s "$tmp/made/by/routine" "$tmp/link-missing"
    for entry in "link-target|real-target" "link-missing|made/by/routine"; do
        run 0 "" --batch --dir "$tmp/${entry%%|*}"
        [ -f "$tmp/${entry#*|}/sbin/kvr-sensord" ] || fail "nothing installed in $tmp/${entry#*|}"
    done

    # Places another account can change: the account plants what it likes
    # in a sticky directory (as in /tmp), and some places of root's are
    # writable by others or hold another account's file. Each is refused
    # before anything is written or started (with --start-daemons, the
    # account's kvr-sensord would leave a proof), the message naming the
    # place and its owner. A new directory in the sticky one is fine.
    shared=$tmp/shared
    mkdir -m 1777 "$shared"
    mkdir "$tmp/root-dir"
    # shellcheck disable=SC2016 # expanded by the account's shell
    as_user "$account" sh -c 'umask 022 && mkdir -p "$1/mine/kvr/etc" "$1/mine/kvr/sbin" &&
        ln -s "$2" "$1/mine/kvr/etc/kvr-install.info" && ln -s "$3" "$1/link" &&
        printf "#!/bin/sh\nid -u >\"%s\"\n" "$4" >"$1/mine/kvr/sbin/kvr-sensord" &&
        chmod 755 "$1/mine/kvr/sbin/kvr-sensord"' sh "$shared" "$tmp/victim" "$tmp/root-dir" "$tmp/proof" ||
        fail "the account could not plant its files"
    mkdir -m 775 "$tmp/group-writable"
    mkdir -m 777 "$tmp/open"
    mkdir -m 1777 "$tmp/sticky-target"
    mkdir -p "$tmp/left-over/etc"
    : >"$tmp/left-over/etc/kvr-install.info"
    chown "$account" "$tmp/left-over/etc/kvr-install.info"
    for entry in \
        "$shared/mine/kvr|'$shared/mine' (owner '$account', mode 0755)" \
        "$shared/mine|'$shared/mine' (owner '$account', mode 0755)" \
        "$shared/link|'$shared/link' (owner '$account', a symbolic link)" \
        "$tmp/group-writable|'$tmp/group-writable' (owner 'root', mode 0775)" \
        "$tmp/open/kvr|'$tmp/open' (owner 'root', mode 0777)" \
        "$tmp/sticky-target|'$tmp/sticky-target' (owner 'root', mode 1777)" \
        "$tmp/left-over|'$tmp/left-over/etc/kvr-install.info' (owner '$account', mode 0644)"; do
        run 1 "" --batch --start-daemons --dir "${entry%%|*}"
        expect_output "refusing to install into '${entry%%|*}': ${entry#*|} can be changed by an account other than root"
        [ ! -e "${entry%%|*}/bin" ] || fail "files were installed into ${entry%%|*}"
    done
    [ ! -e "$tmp/proof" ] || fail "the account's program ran as uid $(cat "$tmp/proof")"
    [ "$(cat "$tmp/victim")" = precious ] || fail "a file was written through the account's link"
    [ -z "$(ls -A "$tmp/root-dir")" ] || fail "files were installed through the account's link"
    run 0 "" --batch --dir "$shared/new/kvr"
    [ "$(stat -c '%U %a' "$shared/new" "$shared/new/kvr" | sort -u)" = "root 755" ] ||
        fail "the directories made in the sticky directory: $(stat -c '%n %U %a' "$shared/new" "$shared/new/kvr")"

    # A race for the name in the sticky directory: the account puts a link to
    # a directory of root's there and takes it away, over and over, while root
    # installs at that name. Each run installs into a directory of root's own
    # making, or refuses; nothing goes through the link.
    mkdir "$tmp/race-victim"
    # shellcheck disable=SC2016 # expanded by the account's shell
    as_user "$account" sh -c 'until [ -e "$3" ]; do ln -s "$1" "$2"; rm -f "$2"; done 2>/dev/null' \
        sh "$tmp/race-victim" "$shared/raced" "$tmp/race-over" &
    racer=$!
    when_finished ': >"$tmp/race-over"; wait'
    for attempt in 1 2 3 4 5 6 7 8; do
        "$package/install/coreinstall" --batch --no-progress --dir "$shared/raced" </dev/null >"$tmp/out" 2>&1
        status=$?
        if [ "$status" = 0 ]; then
            [ "$(stat -c '%F %U' "$shared/raced")" = "directory root" ] ||
                fail "attempt $attempt installed into $(stat -c '%F of %U' "$shared/raced")"
            rm -rf "$shared/raced"
        elif [ "$status" != 1 ]; then
            fail "attempt $attempt: status $status: $(cat "$tmp/out")"
        fi
    done
    : >"$tmp/race-over"
    wait "$racer"
    [ -z "$(ls -A "$tmp/race-victim")" ] || fail "files were installed through the account's link in the race"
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

    # Two products recording at once both keep their record.
    other=$tmp/other-product/zuvinst
    mkdir -p "${other%/zuvinst}" && cp -a "$package" "$other"
    sed -i 's/^section=kvr$/section=snc/' "$other/install/coreinstall"
    for round in 1 2 3 4 5 6; do
        rm -f "$global"
        "$package/install/coreinstall" --batch --dir "$tmp/both-kvr" >"$tmp/out-kvr" 2>&1 &
        "$other/install/coreinstall" --batch --dir "$tmp/both-snc" >"$tmp/out-snc" 2>&1 &
        wait
        grep -q '^kvr = {' "$global" && grep -q '^snc = {' "$global" ||
            { fail "round $round lost a record: $(cat "$global")"; break; }
    done

    # The file keeps the mode and group an administrator gave it.
    chmod 640 "$global" && chgrp adm "$global"
    run 0 "" --batch --dir "$tmp/first"
    [ "$(stat -c '%a %U %G' "$global")" = "640 root adm" ] || fail "$global has $(stat -c '%a %U %G' "$global")"
    chmod 644 "$global" && chgrp root "$global"

    # A record that cannot be written (a full /etc; here a file size limit,
    # 2 KiB in dash's 512-byte blocks, that only the record exceeds) is
    # reported as such, not as a syntax error, and the old file stays.
    printf '# %s\n' "$(head -c 6000 /dev/zero | tr '\0' x)" >"$global"
    cp "$global" "$tmp/global-before"
    (ulimit -f 4; exec "$package/install/coreinstall" --batch --dir "$tmp/full") >"$tmp/out" 2>&1
    status=$?
    [ "$status" -eq 1 ] || fail "a full /etc: status $status"
    grep -q "cannot write the new '$global' beside it" "$tmp/out" || fail "a full /etc: $(cat "$tmp/out")"
    cmp -s "$global" "$tmp/global-before" || fail "a full /etc: the old record changed"
    rm -f "$global"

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

    # A directory whose name holds a quote and a backslash is written in the
    # file's escapes.
    odd="$tmp/q\"b\\l"
    run 0 "" --batch --dir "$odd"
    grep -qxF '  root = "'"$tmp"'/q\"b\\l";' "$global" || fail "hostile root recorded as:
$(grep root "$global")"

    # A file whose syntax is broken is not rewritten: the routine fails.
    printf 'kvr = { root = "/unclosed;\n' >"$global"
    cp "$global" "$tmp/broken-global"
    run 1 "" --batch --dir "$tmp/third"
    expect_output "'$global' is not in the expected syntax; nothing was installed"
    cmp -s "$global" "$tmp/broken-global" || fail "a broken $global was changed"
    [ ! -e "$tmp/third" ] || fail "the product was copied before the record was judged"

    # Nor is one larger than any set of records.
    { echo 'kvr = { root = "/opt/zuv"; };'; head -c 70000 /dev/zero | tr '\0' '\n' | sed 's/^/# /'; } >"$global"
    run 1 "" --batch --dir "$tmp/third"
    expect_output "'$global' is larger than 64 KiB; nothing was installed"
    [ ! -e "$tmp/third" ] || fail "the product was copied past an oversized record"

    # A link at the file's name, or another name of some file of root's, is
    # replaced: nothing is read or written through it.
    printf 'secret = "s3cr3t";\n' >/etc/zuv-secret
    chmod 600 /etc/zuv-secret
    for link in "ln -s" ln; do
        rm -f "$global"
        $link /etc/zuv-secret "$global"
        run 0 "" --batch --dir "$tmp/linked-global"
        expect_output "'$global' is a symbolic link or one of several names of a file: it is replaced"
        ! grep -q s3cr3t "$global" || fail "$link: the file behind $global was read into it"
        [ ! -L "$global" ] && [ "$(stat -c %h "$global")" = 1 ] || fail "$link: $global was not replaced"
        [ "$(cat /etc/zuv-secret)" = 'secret = "s3cr3t";' ] || fail "$link: the file behind $global changed"
    done
    rm -f /etc/zuv-secret

    # The directory of the file, too, must be root's alone.
    etc_mode=$(stat -c %a /etc)
    chmod g+w /etc
    run 1 "" --batch --dir "$tmp/etc-writable"
    chmod "$etc_mode" /etc
    expect_output "refusing to record the installation in '$global': '/etc' (owner 'root', mode 0775)"
    [ ! -e "$tmp/etc-writable" ] || fail "installed although $global could not be recorded"

    rm -f "$global"
    mkdir "$global"
    run 1 "" --batch --dir "$tmp/fourth"
    expect_output "'$global' is not a regular file"
    rmdir "$global"

    # Another user installs, but does not touch /etc/zuv.info.
    mkdir -m 1777 "$tmp/anyone"
    new_package nobody
    run_as=$account
    run 0 "" --batch --dir "$tmp/anyone/kvr"
    run_as=
    expect_output "not running as root: the installation is not recorded in '$global'"
    [ ! -e "$global" ] || fail "a non-root installation wrote $global"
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
