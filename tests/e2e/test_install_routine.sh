#!/bin/sh
# The install routine as root: closing texts, support hint, exit codes,
# arguments passed on, --keep and clean-up.
. "$E2E_DIR/lib.sh"

need_root "installs run as root"
with_fixture_etc
cd /tmp
installer=$scratch/inst
ln -s "$E2E_ROUTINE_INSTALLER" "$installer"

head_lines() {
  title
  echo "Verifying contained installation data... succeeded"
  echo "Unpacking installation data... succeeded"
  printf '\n=== Calling installation routine ===\n\n'
}

# routine mode | closing text | exit code | support hint
while IFS='|' read -r mode closing code hint; do
  begin "routine: $mode"
  run E2E_ROUTINE="$mode" "$installer" --tempdir "$scratch/work"
  expect_rc "$code"
  { head_lines; printf '\n=== %s ===\n\n' "$closing"
    [ "$hint" = yes ] && support_hint "$installer"
    echo "Cleaning up temporary files... succeeded"; } | expect_stdout
  : | expect_stderr
  [ -e "$scratch/work" ] && fail "work directory left behind"
done <<'LIST'
exit 0|Exited installation routine|0|no
exit 1|The installation failed with code 1|2|yes
exit 3|The installation was aborted|3|no
exit 4|The installation failed with code 4|4|yes
signal INT|The installation was aborted|3|no
signal KILL|The installation program crashed unexpectedly (Killed)|2|yes
LIST

begin "missing install routine"
missing=$scratch/missing
ln -s "$E2E_MISSING_INSTALLER" "$missing"
run "$missing" --tempdir "$scratch/work"
expect_rc 125
{ head_lines; printf '\n=== The installation failed with code 125 ===\n\n'; support_hint "$missing"
  echo "Cleaning up temporary files... succeeded"; } | expect_stdout
sed 's/In child process [0-9]* /In child process PID /' "$err" >"$scratch/err"
printf 'In child process PID (%s):\nNo such file or directory (2)\n' "$scratch/work/zuvinst/install/coreinstall" |
  diff -u - "$scratch/err" >/dev/null || fail "exec failure text:" "$(cat "$err")"

begin "pass-through arguments in their fixed order"
run E2E_ROUTINE="record $scratch/record" "$installer" -n --check-compatible -v --relaxed --dir rel/x/ \
  --compatibility --no-progress -s --keep-running -b -k --tempdir "$scratch/kept"
expect_rc 0
expect_stdout_has "Performing an unattended batch installation"
expect_stdout_has "Temporary installation data will remain in '$scratch/kept'"
expect_stdout_lacks "Cleaning up"
{ echo /tmp
  printf '%s\n' --batch --keep-running --start-daemons --verbose --no-progress --compatibility \
    --relaxed --dir /tmp/rel/x --check-compatible
  package_info; } | diff -u - "$scratch/record" >/dev/null || fail "routine saw:" "$(cat "$scratch/record")"
[ -x "$scratch/kept/zuvinst/install/coreinstall" ] || fail "--keep removed the work directory"

finish
