#!/bin/sh
# Arguments after "--" reach the install routine unchanged, after the
# pass-through switches: run as root, through the real sudo, and through su
# (a stand-in that hands the command string to root's shell as su does).
. "$E2E_DIR/lib.sh"

need_root "a throw-away account and a sudo rule are made"
command -v runuser >/dev/null || skip "needs runuser"
command -v sudo >/dev/null || skip "needs sudo"
throwaway_account || skip "cannot make a throw-away account"
bin=$scratch/bin-installer
mkdir -m 755 "$bin"
install -m 755 "$E2E_ROUTINE_INSTALLER" "$bin/installer"
allow_sudo SETENV: "$bin/installer, /bin/sh"
record=$scratch/record
touch "$record" && chmod 666 "$record"

# The user's arguments: blanks, quotes, shell syntax, an empty one, a second
# "--" and the words of the elevated run's marker.
set -- "a b" "it's" '"q"' '$(id) `id` ;*' "" -- --reinvoked --reinvoked=0 -b
expected() {
  printf -- '--batch\n--relaxed\n'
  for a in "$@"; do printf '%s\n' "$a"; done
}
# check: the routine got exactly the switches and the arguments above.
check() {
  expect_rc 0
  expect_stdout_has "=== Exited installation routine ==="
  sed -n "2,$(($# + 3))p" "$record" >"$scratch/seen"
  expected "$@" | diff -u - "$scratch/seen" >"$scratch/diff" || fail "routine got:" "$(cat "$scratch/diff")"
}

begin "as root"
run E2E_ROUTINE="record $record" "$bin/installer" -b --relaxed -- "$@"
check "$@"

begin "through sudo"
as_account E2E_ROUTINE="record $record" "$bin/installer" -b --relaxed --sudo -- "$@"
check "$@"
expect_stdout_has "The 'sudo' utility will now be called"

begin "through su"
stand_in su 'exec sudo -E /bin/sh -c "$2"'
as_account E2E_ROUTINE="record $record" "PATH=$stand_ins:$PATH" "$bin/installer" -b --relaxed --su -- "$@"
check "$@"
expect_stdout_has "The 'su' utility will now be called"

begin "-- alone passes nothing on"
run E2E_ROUTINE="record $record" "$bin/installer" -b --relaxed --
check

finish
