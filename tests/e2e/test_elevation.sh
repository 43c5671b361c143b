# An unprivileged user installs: the installer re-runs itself through sudo or
# su in the package directory. Stand-ins take the place of sudo and su so that
# no password is needed; they run the command as the calling user.
. "$E2E_DIR/lib.sh"

need_root "an unprivileged user is made with runuser"
command -v runuser >/dev/null || skip "needs runuser"
chmod 755 "$scratch"
cd /tmp
installer=$scratch/installer
cp "$E2E_ROUTINE_INSTALLER" "$installer" && chmod 755 "$installer"
log=$scratch/tool.log
stand_in sudo "echo \"sudo \$*\" >>'$log'; shift 2; [ \"\$1\" = -E ] && shift; exec \"\$@\""
stand_in su "echo \"su \$*\" >>'$log'; exec sh -c \"\$2\""
chmod 755 "$stand_ins" && chmod 755 "$stand_ins"/* && touch "$log" && chmod 666 "$log"
home=$scratch/nobody
mkdir "$home" && chown nobody "$home"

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

begin "sudo re-runs the installer, which calls the routine in the package directory"
record=$scratch/record
touch "$record" && chmod 666 "$record"
: >"$log"
as_nobody E2E_ROUTINE="record_$record" --
expect_rc 0
expect_stdout_has "To continue installation, root privileges are required."
expect_stdout_has "The 'sudo' utility will now be called to reinvoke the installation script with"
expect_stdout_has "=== Exited installation routine ==="
expect_stdout_has "Cleaning up temporary files... succeeded"
printf 'sudo -p Please enter your credentials\npassword for %%p@%%H:  -E %s -b --tempdir %s/work -- --reinvoked\n' \
  "$installer" "$home" | diff -u - "$log" >/dev/null || fail "sudo was called as:" "$(cat -A "$log")"
head -n 2 "$record" >"$scratch/seen"
printf '%s/work/zuvinst\n--batch\n' "$home" | diff -u - "$scratch/seen" >/dev/null ||
  fail "routine ran as:" "$(cat "$record")"
[ -e "$home/work" ] && fail "work directory left behind"

begin "su gets one command string; the elevated run's code is passed on"
: >"$log"
as_nobody E2E_ROUTINE=exit_4 -- --su
expect_rc 4
expect_stdout_has "The 'su' utility will now be called"
expect_stdout_has "Please enter the credentials of the 'root' user"
printf "\nError running the installer (code=4)\n" | expect_stderr
printf "su -c '%s' '-b' '--tempdir' '%s/work' '--su' '--' '--reinvoked'\n" "$installer" "$home" |
  diff -u - "$log" >/dev/null || fail "su was called as:" "$(cat "$log")"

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

finish
