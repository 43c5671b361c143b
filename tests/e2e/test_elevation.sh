#!/bin/sh
# An unprivileged user installs: the installer re-runs itself through sudo or
# su, and that run installs from a package directory of its own. First with stand-ins for sudo and su that record
# how they were called and run the command as the calling user, then through
# the real sudo with a throw-away account and a rule in /etc/sudoers.d.
. "$E2E_DIR/lib.sh"

need_root "an unprivileged user is made with runuser"
command -v runuser >/dev/null || skip "needs runuser"
chmod 755 "$scratch"
cd /tmp
# A blank in the installer's path must survive su's command string.
mkdir "$scratch/with blank" && chmod 755 "$scratch/with blank"
installer="$scratch/with blank/installer"
cp "$E2E_ROUTINE_INSTALLER" "$installer" && chmod 755 "$installer"
log=$scratch/tool.log
stand_in sudo "echo \"sudo \$*\" >>'$log'; shift 2; exec \"\$@\""
stand_in su "echo \"su \$*\" >>'$log'; exec sh -c \"\$2\""
touch "$log" && chmod 666 "$log"
home=$scratch/nobody
mkdir "$home" && chown nobody "$home"
record=$scratch/record
touch "$record" && chmod 666 "$record"

# tool_calls: the log without the arguments that carry the caller's locale
# and terminal, which must all be there.
tool_calls() {
  grep -q "reinvoked-environment=LANG=C.UTF-8" "$log" || fail "the locale was not carried:" "$(cat "$log")"
  sed "s/ '*--reinvoked-environment=[^ ']*'*//g" "$log"
}

# as_nobody VAR=value... -- SWITCHES...: runs the installer as user nobody
# with the stand-ins first in PATH, the variables set and the switches added.
as_nobody() {
  vars=""
  while [ "$1" != -- ]; do vars="$vars $1"; shift; done
  shift
  # shellcheck disable=SC2086
  runuser -u nobody -- env PATH="$stand_ins:$PATH" $vars "$installer" -b --tempdir "$home/work" \
    "$@" </dev/null >"$out" 2>"$err"
  rc=$?
}

begin "sudo re-runs the installer, which calls the routine in a package directory of its own"
: >"$log"
as_nobody E2E_ROUTINE="record_$record" --
expect_rc 0
expect_stdout_has "To continue installation, root privileges are required."
expect_stdout_has "The 'sudo' utility will now be called to reinvoke the installation script with"
expect_stdout_has "=== Exited installation routine ==="
expect_stdout_has "Cleaning up temporary files... succeeded"
printf 'sudo -p Please enter your credentials\npassword for %%p@%%H:  %s -b --tempdir %s/work -- --reinvoked=0\n' \
  "$installer" "$home" | diff -u - "$(tool_calls >"$scratch/calls"; echo "$scratch/calls")" >/dev/null ||
  fail "sudo was called as:" "$(cat -A "$log")"
head -n 2 "$record" | private_package >"$scratch/seen"
printf 'PACKAGE\n--batch\n' | diff -u - "$scratch/seen" >/dev/null || fail "routine ran as:" "$(cat "$record")"
[ -e "$home/work" ] && fail "work directory left behind"

begin "su gets one command string, each argument quoted; the elevated run's code is passed on"
: >"$log"
as_nobody E2E_ROUTINE=exit_4 -- --su
expect_rc 4
expect_stdout_has "The 'su' utility will now be called"
expect_stdout_has "Please enter the credentials of the 'root' user"
printf "\nError running the installer (code=4)\n" | expect_stderr
tool_calls >"$scratch/calls"
printf "su -c '%s' '-b' '--tempdir' '%s/work' '--su' '--' '--reinvoked=0'\n" "$installer" "$home" |
  diff -u - "$scratch/calls" >/dev/null || fail "su was called as:" "$(cat "$log")"

begin "su: blanks, quotes, separators, substitutions, globbing and a newline reach the routine unchanged"
marker=$scratch/injected
weird="$home/a b'c\"d;touch $marker;\$(touch $marker)\`touch $marker\`*?[a]~
line two"
as_nobody E2E_ROUTINE="record_$record" -- --su --dir "$weird" --relaxed
expect_rc 0
head -n 6 "$record" | private_package >"$scratch/seen"
printf 'PACKAGE\n--batch\n--relaxed\n--dir\n%s\n' "$weird" | diff -u - "$scratch/seen" ||
  fail "routine ran as:" "$(cat "$record")"
[ -e "$marker" ] && fail "the shell ran a command from an argument"

begin "the elevated run aborted by its routine"
as_nobody E2E_ROUTINE=exit_3 --
expect_rc 3
: | expect_stderr
expect_stdout_has "=== The installation was aborted ==="

begin "--su and --sudo together"
as_nobody E2E_ROUTINE=exit_0 -- --su --sudo
expect_rc 2
echo "Cannot use su and sudo override at the same time" | expect_stderr

begin "ZUV_FORCE_NON_ROOT runs the routine directly"
: >"$log"
as_nobody E2E_ROUTINE=exit_0 ZUV_FORCE_NON_ROOT= --
expect_rc 0
expect_stdout_lacks "root privileges are required"
[ -s "$log" ] && fail "an escalation tool was called:" "$(cat "$log")"

# The real sudo from here on, under the plain rule an administrator gives:
# the installer's own path, without SETENV.
command -v sudo >/dev/null || { fail "sudo is missing (scripts/setup.sh installs it)"; finish; }
throwaway_account || { fail "cannot create a throw-away account"; finish; }
allow_sudo "" "$(printf '%s' "$installer" | sed 's/ /\\ /g')"
rm -f "$record"
mkdir -m 755 "$scratch/roots"

begin "real sudo: the routine runs as root in the package directory, a relative --dir as the user meant it"
as_account E2E_ROUTINE="record $record" "$installer" -b --dir ../roots/x
expect_rc 0
: | expect_stderr
expect_stdout_has "The 'sudo' utility will now be called"
expect_stdout_has "Cleaning up temporary files... succeeded"
[ "$(stat -c %u "$record" 2>/dev/null)" = 0 ] || fail "the routine did not run as root"
head -n 4 "$record" | private_package >"$scratch/seen"
printf 'PACKAGE\n--batch\n--dir\n%s/roots/x\n' "$scratch" | diff -u - "$scratch/seen" ||
  fail "routine ran as:" "$(cat "$record")"
expect_nothing_left account_leftovers

# routine behaviour | exit code | standard error of the first run
while IFS='|' read -r routine code message; do
  begin "real sudo: a routine that ends by '$routine' gives $code"
  as_account E2E_ROUTINE="$routine" "$installer" -b
  expect_rc "$code"
  printf "$message" | expect_stderr
  expect_nothing_left account_leftovers
done <<'EOF'
exit 0|0|
exit 1|2|\nError running the installer (code=2)\n
exit 3|3|
exit 4|4|\nError running the installer (code=4)\n
signal KILL|2|\nError running the installer (code=2)\n
signal INT|3|
EOF

begin "real sudo: what the routine makes stays in root's own directory, which goes"
as_account E2E_ROUTINE=plant "$installer" -b
expect_rc 0
expect_stdout_has "=== Exited installation routine ==="
expect_stdout_has "Cleaning up temporary files... succeeded"
: | expect_stderr
expect_nothing_left account_leftovers

begin "real sudo: a rule that does not cover the installer"
allow_sudo "" /bin/true
as_account E2E_ROUTINE="exit 0" "$installer" -b
expect_rc 2
expect_stderr_has "Failed gaining root privileges."
expect_stdout_lacks "=== Calling installation routine ==="
expect_nothing_left account_leftovers

finish
