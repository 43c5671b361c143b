#!/bin/sh
# The unsupported-distribution question on a real terminal (a pseudo-terminal),
# on a system whose distribution is not recognised.
. "$E2E_DIR/lib.sh"

need_root "a private mount namespace"
cd /tmp
etc=$(fixture_etc unknown)
prompt='(yes/y/no/n): '
warning="Warning: Unable to determine or recognize the running Linux distribution"

# ask ANSWERS [SWITCHES...]: runs the routine installer on a terminal and answers.
ask() {
  answers=$1; shift
  in_fixture "$etc" python3 "$E2E_DIR/pty_answer.py" "$prompt" "$answers" \
    env E2E_ROUTINE="exit 0" "$E2E_ROUTINE_INSTALLER" --tempdir "$scratch/work" "$@"
  prompts=$(grep -o "$prompt" "$out" | wc -l)
}

begin "no ends with exit code 0 and nothing unpacked"
ask "no"
expect_rc 0
[ "$prompts" = 1 ] || fail "asked $prompts times"
expect_stdout_has "$warning"
expect_stdout_has "Do you want to continue the installation anyway?"
expect_stdout_lacks "Unpacking"
[ -e "$scratch/work" ] && fail "data was unpacked"

begin "YES goes on with the installation"
ask "YES"
expect_rc 0
expect_stdout_has "Unpacking installation data... succeeded"
expect_stdout_has "=== Exited installation routine ==="
[ -e "$scratch/work" ] && fail "work directory left behind"

begin "end of input counts as no"
ask "EOF"
expect_rc 0
[ "$prompts" = 1 ] || fail "asked $prompts times"
expect_stdout_lacks "Unpacking"

begin "maybe asks again"
ask "maybe|n"
expect_rc 0
[ "$prompts" = 2 ] || fail "asked $prompts times"
expect_stdout_lacks "Unpacking"

begin "--batch warns and goes on without a question"
in_fixture "$etc" E2E_ROUTINE="exit 0" "$E2E_ROUTINE_INSTALLER" --batch --tempdir "$scratch/work"
expect_rc 0
sed -n '/^Verifying/,/^Unpacking/p' "$out" >"$scratch/middle"
{ echo "Verifying contained installation data... succeeded"
  echo "$warning"
  echo "Installation may fail or some features may be unavailable"
  echo
  echo "This ZUV software might not run correctly on this operating system. We can't "
  echo "offer support in such cases."
  echo "Unpacking installation data... succeeded"; } | diff -u - "$scratch/middle" >"$scratch/diff" ||
  fail "warning and paragraph:" "$(cat "$scratch/diff")"

begin "--unpack skips the distribution check and the question"
in_fixture "$etc" "$E2E_ROUTINE_INSTALLER" --unpack "$scratch/unpacked"
expect_rc 0
expect_stdout_lacks "$warning"
expect_stdout_lacks "Do you want"
[ -d "$scratch/unpacked/zuvinst" ] || fail "nothing unpacked"

finish
