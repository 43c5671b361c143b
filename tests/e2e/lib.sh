# lib.sh - helpers for the black-box tests of the built installer.
#
# Each test script sources this file, runs the installer with `run` and checks
# its exit code and streams exactly. INSTALLER names the installer under test;
# the variables E2E_* name the special installers that CMake builds for tests.
# A script that cannot run here ends with `skip` (exit code 77, which ctest
# reports as skipped); `finish` fails a script that left temporary
# installation data in /tmp (a /tmp of its own as root; otherwise the
# scripts hold a common ctest lock for that). What a script or a case makes
# outside $scratch (accounts, rules, mounts, processes) is removed by the
# command it registers with `when_finished` or `when_case_ends`.
set -u

export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset ZUV_FORCE_COLOR ZUV_I18N_DIR ZUV_FORCE_NON_ROOT
export ZUV_NO_COLOR=1

# As root each script runs in a private mount namespace with a tmpfs of its
# own on /tmp, so that whatever it finds left there is its own, even while
# other installers run on the machine (own_tmp.sh keeps a checkout below /tmp
# visible). A script that needs other mount options for that tmpfs sets
# own_tmp_options before it sources this file.
if [ -z "${E2E_OWN_TMP:-}" ] && [ "$(id -u)" = 0 ]; then
  exec unshare -m sh "$E2E_DIR/own_tmp.sh" "${own_tmp_options:-mode=1777}" sh "$0"
fi

# The installer's own temporary directories present before this script ran.
leftovers() { ls -d /tmp/zuv_install.* /tmp/zuvi18n.* 2>/dev/null | sort; }
leftovers_before=$(leftovers)

# when_finished COMMAND: runs COMMAND when the script ends, whether it passes,
# fails, skips or is interrupted (HUP, INT, TERM). when_case_ends COMMAND:
# runs it when the case that `begin` opened ends, that is at the next
# `begin` or at `finish`, or with the script if that ends first. Commands run
# last-registered first; each is evaluated when it runs, so quote what must
# keep its present value.
at_script_end=""
at_case_end=""
when_finished() { at_script_end="$1
$at_script_end"; }
when_case_ends() { at_case_end="$1
$at_case_end"; }
end_case() {
  cleanup=$at_case_end
  at_case_end=""
  eval "$cleanup"
}
end_script() {
  end_case
  cleanup=$at_script_end
  at_script_end=""
  eval "$cleanup"
}
trap end_script EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

scratch=$(mktemp -d /tmp/e2e.XXXXXX)
when_finished 'rm -rf "$scratch"'
# Checks may run in pipeline subshells: failures are counted in a file.
failures=$scratch/failures
: >"$failures"
printf '%s\n' "$leftovers_before" | sed '/^$/d' >"$scratch/leftovers-before"

# run [VAR=value ...] INSTALLER ARGS... : runs with stdin from /dev/null unless
# STDIN names a file; sets rc, and out/err to the files holding the streams.
out=$scratch/stdout
err=$scratch/stderr
run() {
  env "$@" <"${STDIN:-/dev/null}" >"$out" 2>"$err"
  rc=$?
}

fail() {
  echo "FAIL [$case_name]: $*"
  echo x >>"$failures"
}

# begin NAME: ends the case before (see when_case_ends) and names the checks
# that follow in failure messages.
case_name=""
begin() {
  end_case
  case_name=$1
}

expect_rc() {
  [ "$rc" = "$1" ] || fail "exit code $rc, expected $1; stderr:" "$(head -c 2000 "$err")"
}

# expect_stdout / expect_stderr: compare the whole stream with standard input.
expect_stdout() { diff -u - "$out" >"$scratch/diff" || fail "stdout differs:" "$(cat "$scratch/diff")"; }
expect_stderr() { diff -u - "$err" >"$scratch/diff" || fail "stderr differs:" "$(cat "$scratch/diff")"; }

# expect_parse_error ARGUMENT MESSAGE [TITLE HINT]: the parser rejected the
# command line the last run got: exit code 1, nothing on stdout, its message
# and the hint. TITLE and HINT are their words in a language other than English.
expect_parse_error() {
  expect_rc 1
  : | expect_stdout
  head -n 2 "$err" >"$scratch/first"
  printf '%s: %s\n             %s\n' "${3:-PARSE ERROR}" "$1" "$2" |
    diff -u - "$scratch/first" >/dev/null || fail "parse error text:" "$(cat "$scratch/first")"
  expect_stderr_has "${4:-For complete USAGE and HELP type: }"
}

# expect_help_has TEXT...: the --help text on stdout holds each TEXT, wherever
# its lines wrap.
expect_help_has() {
  tr -s ' \n' '  ' <"$out" >"$scratch/help.flat"
  for text in "$@"; do
    grep -qF -- "$text" "$scratch/help.flat" || fail "--help lacks: $text"
  done
}

expect_stdout_has() { grep -qF -- "$1" "$out" || fail "stdout lacks '$1':" "$(head -c 3000 "$out")"; }
expect_stderr_has() { grep -qF -- "$1" "$err" || fail "stderr lacks '$1':" "$(head -c 3000 "$err")"; }
expect_stdout_lacks() { ! grep -qF -- "$1" "$out" || fail "stdout has '$1'"; }
expect_stderr_lacks() { ! grep -qF -- "$1" "$err" || fail "stderr has '$1'"; }

# expect_nothing_left COMMAND...: COMMAND lists what a run left in /tmp; fails
# (and returns 1) when it lists anything, which is then in $left.
expect_nothing_left() {
  left=$("$@")
  [ -z "$left" ] && return 0
  fail "left in /tmp:" "$left"
  return 1
}

# expect_gone PID WHAT: fails when process PID, WHAT, still runs, and kills it.
expect_gone() {
  [ -n "$1" ] && kill -0 "$1" 2>/dev/null || return 0
  fail "$2 $1 still runs"
  kill -KILL "$1"
}

# wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds,
# for SECONDS at the most; fails if it never does. The bound only guards
# against a hang: a busy machine may take long.
wait_until() {
  tries=$(($1 * 20)); shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}

# stand_in NAME SCRIPT: a program of that name in a directory that goes first
# in PATH; other accounts may run it. As root the installer takes its tools
# from the system's fixed path whatever PATH says, so there the stand-ins go
# where that path starts, /usr/local/sbin, which this script's private mount
# namespace covers with a directory of its own; the script's own commands do
# not look there.
if [ "$(id -u)" = 0 ]; then
  stand_ins=/usr/local/sbin
  mount -t tmpfs -o mode=755 tmpfs "$stand_ins" || { echo "cannot cover $stand_ins"; exit 99; }
  PATH=$(printf '%s\n' "$PATH" | tr : '\n' | grep -vx "$stand_ins" | paste -sd: -)
else
  stand_ins=$scratch/bin
fi
stand_in() {
  mkdir -p -m 755 "$stand_ins"
  printf '#!/bin/sh\n%s\n' "$2" >"$stand_ins/$1"
  chmod 755 "$stand_ins/$1"
}

# case_stand_in NAME SCRIPT: a stand-in that is gone when the case ends.
case_stand_in() {
  stand_in "$@"
  when_case_ends "rm -f \"\$stand_ins/$1\""
}

# is_static EXE: whether EXE is a static executable (no shared libraries, no
# program interpreter), by the build's own check (embed_test.sh static-deps);
# what that check found is in $scratch/static.
is_static() { bash "$E2E_DIR/../../embed/embed_test.sh" static-deps "$1" >"$scratch/static" 2>&1; }

# hide_tools NAME...: as root, covers each NAME in the system's fixed path
# with /dev/null, which is not executable, until the case ends: a root
# installer looks for its tools nowhere else. With path_without, a tool is
# then missing for any installer.
hide_tools() {
  [ "$(id -u)" = 0 ] || return 0
  for tool; do
    for dir in /usr/local/sbin /usr/local/bin /usr/sbin /usr/bin /sbin /bin; do
      [ -L "$dir" ] || [ ! -e "$dir/$tool" ] && continue
      mount --bind /dev/null "$dir/$tool" && when_case_ends "umount '$dir/$tool'"
    done
  done
}

# path_without NAME...: a PATH whose directories hold links to every tool but these.
path_without() {
  dir=$scratch/path-without
  rm -rf "$dir"; mkdir -p "$dir"
  for tool in sh tar gzip rm sha256sum cat sleep id env mktemp cp chmod mkdir ls su sudo sed; do
    skip=""
    for left in "$@"; do [ "$tool" = "$left" ] && skip=1; done
    [ -n "$skip" ] && continue
    p=$(command -v "$tool") && ln -sf "$p" "$dir/$tool"
  done
  echo "$dir"
}

# finish: ends the script, failed if a check failed or it left temporary
# installation data in /tmp, passed otherwise.
finish() { conclude 0 "all checks passed"; }

# skip WHY: ends the script before checks that cannot run here: failed as
# finish would fail it, skipped otherwise.
skip() { conclude 77 "skipped: $*"; }

# need_root WHY: skips the rest of the script unless it runs as root.
need_root() { [ "$(id -u)" = 0 ] || skip "$*"; }

# conclude CODE WORDS: ends the script with CODE and WORDS unless it failed.
conclude() {
  end_case
  left=$(leftovers | comm -13 "$scratch/leftovers-before" -)
  if [ -n "$left" ]; then
    begin "nothing left behind"
    fail "left in /tmp:" $left
    rm -rf $left
  fi
  count=$(wc -l <"$failures")
  if [ "$count" -ne 0 ]; then
    echo "$count check(s) failed"
    exit 1
  fi
  echo "$2"
  exit "$1"
}

# The title box that every first run prints before anything else.
title() {
  printf '%23s%s\n' '' '----------------------------------'
  printf '%23s%s\n' '' '> ZUV Trusted Lan Sensing Server <'
  printf '%23s%s\n\n' '' '----------------------------------'
}

# in_etc DIR COMMAND...: runs COMMAND in a private mount namespace in which
# DIR is mounted over /etc (root only). DIR gets the account databases copied
# in so that user lookups keep working.
in_etc() {
  fixture=$1; shift
  for f in passwd group nsswitch.conf ld.so.cache; do
    [ -e "/etc/$f" ] && [ ! -e "$fixture/$f" ] && cp "/etc/$f" "$fixture/$f"
  done
  unshare -m sh -c 'mount --bind "$0" /etc && exec "$@"' "$fixture" "$@"
}

# in_fixture DIR [VAR=value...] PROGRAM ARGS...: runs as `run` does, with DIR
# mounted over /etc (see in_etc); sets rc, out and err.
in_fixture() {
  fixture=$1; shift
  in_etc "$fixture" env "$@" <"${STDIN:-/dev/null}" >"$out" 2>"$err"
  rc=$?
}

# fixture_etc NAME: a fresh directory for a fixture /etc.
fixture_etc() {
  mkdir -p "$scratch/etc-$1"
  echo "$scratch/etc-$1"
}

# debian_12 DIR: the release files of Debian 12 in the fixture /etc DIR.
debian_12() {
  printf 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nNAME="Debian GNU/Linux"\nVERSION_ID="12"\nID=debian\n' >"$1/os-release"
  echo 12.5 >"$1/debian_version"
}

# with_fixture_etc: runs this script again in a private mount namespace whose
# /etc is a small fixture (a Debian 12 system with the host's account
# databases and no /etc/zuv.info), so that unpacking and installing see the
# same system everywhere, and ends with its exit code. Root only.
with_fixture_etc() {
  [ -n "${E2E_IN_FIXTURE_ETC:-}" ] && return 0
  need_root "a fixture /etc needs a private mount namespace"
  etc=$(fixture_etc debian-12)
  debian_12 "$etc"
  E2E_IN_FIXTURE_ETC=1 in_etc "$etc" sh "$0"
  exit $?
}

# The support hint printed after a failed install routine run as $1.
support_hint() {
  printf "If you can't solve the problem on your own you can contact the ZUV support by e-\n"
  printf "mail at support@zuv-helpdesk.example. If you do so please don't forget to \n"
  printf "provide the following information:\n\n"
  printf "\t- the product and its version you're trying to install\n\t  (see '%s -i')\n" "$1"
  printf "\t- information about the system you're using (see 'uname -a')\n"
  printf "\t- the complete command line and error output of the installation\n\n"
}

# private_package: a filter that writes the elevated run's own package
# directory (/tmp/zuv_install.XXXXXX/zuvinst) as PACKAGE.
private_package() { sed 's|^/tmp/zuv_install\.[A-Za-z0-9]\{6\}/zuvinst$|PACKAGE|'; }

# The package information file of this build.
package_info() {
  printf '\nproduct kvr\noem \narch x86_64\nos linux\nbuild_type release-speed\nlib_type shared\n'
  printf 'version_nr 4.00\nscm_id 4d1163d342\nbuild_label release-kvr-4-0\nbuild_nr rev29170\n'
  printf 'build_date 1637665482\n'
}

# throwaway_account: makes an unprivileged account with a private group of its
# own and a home below $scratch (root only); sets account and account_home.
# The account and its group are removed when the script ends.
throwaway_account() {
  account=zuve2e$$
  account_home=$scratch/home
  make_account "$account" "$account_home"
}

# make_account NAME HOME: a throw-away account NAME that owns HOME (made
# below $scratch); both go when the script ends.
make_account() {
  when_finished "userdel '$1' 2>/dev/null; groupdel '$1' 2>/dev/null"
  # Other scripts may hold the account files' lock for a moment.
  for attempt in 1 2 3 4 5; do
    useradd -U -M -d "$2" -s /bin/sh "$1" 2>/dev/null && break
    [ "$attempt" = 5 ] && return 1
    sleep 1
  done
  chmod 755 "$scratch" && mkdir "$2" && chown "$1:" "$2"
}

# sudo_rule NAME TAGS COMMANDS: lets account NAME run COMMANDS as root
# through sudo without a password, with the tags given ("" for none); the
# rule goes when the script ends.
sudo_rule() {
  [ -e "/etc/sudoers.d/zuv-e2e-$1" ] || when_finished "rm -f '/etc/sudoers.d/zuv-e2e-$1'"
  printf '%s ALL=(root) NOPASSWD:%s %s\n' "$1" "$2" "$3" >"$scratch/sudo-rule-$1"
  install -m 440 "$scratch/sudo-rule-$1" "/etc/sudoers.d/zuv-e2e-$1"
}

# allow_sudo TAGS [COMMANDS]: lets the account run COMMANDS (default: anything)
# as root through sudo without a password, with the tags given (SETENV: or
# NOSETENV:). The rule is removed when the script ends.
allow_sudo() { sudo_rule "$account" "$1" "${2:-ALL}"; }

# as_account VAR=value... PROGRAM ARGS...: runs as the account in its home,
# standard input from /dev/null; sets rc, out and err as `run` does.
as_account() { as_user "$account" "$account_home" "$@"; }

# as_user NAME HOME VAR=value... PROGRAM ARGS...: the same as account NAME,
# in HOME.
as_user() {
  as_name=$1 as_home=$2
  shift 2
  (cd "$as_home" && runuser -u "$as_name" -- env "$@" </dev/null >"$out" 2>"$err")
  rc=$?
}

# account_leftovers: what the account still owns directly below /tmp.
account_leftovers() { find /tmp -mindepth 1 -maxdepth 1 -user "$account"; }

# throwaway_key USER-ID: a signing key without passphrase for USER-ID, in a
# GNUPGHOME of its own below $scratch (exported); its gpg-agent ends when the
# script ends.
throwaway_key() {
  export GNUPGHOME="$scratch/gnupg"
  mkdir -m 700 "$GNUPGHOME"
  when_finished 'gpgconf --kill gpg-agent 2>/dev/null'
  gpg --batch --quiet --passphrase '' --quick-gen-key "$1" ed25519 sign never 2>/dev/null
}

# with_private_etc: runs this script again in a private mount namespace whose
# /etc is the machine's with a scratch layer on top (overlayfs; a copy where
# that is not available), and ends with its exit code, so that what the
# sample install routine records in /etc/zuv.info, and accounts the script
# makes, never reach the machine's /etc. Root only.
with_private_etc() {
  [ -n "${E2E_IN_PRIVATE_ETC:-}" ] && return 0
  need_root "a private /etc needs a private mount namespace"
  layer=$scratch/etc-layer
  mkdir -p "$layer/upper" "$layer/work"
  E2E_IN_PRIVATE_ETC=1 unshare -m sh -c '
    mount -t overlay overlay -o "lowerdir=/etc,upperdir=$0/upper,workdir=$0/work" /etc 2>/dev/null ||
      { cp -a /etc "$0/copy" && mount --bind "$0/copy" /etc; } || exit 99
    exec "$@"' "$layer" sh "$0"
  exit $?
}
