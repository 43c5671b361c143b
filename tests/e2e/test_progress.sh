#!/bin/sh
# Progress of the long steps: shown and taken back on a terminal, absent in a pipe.
. "$E2E_DIR/lib.sh"
with_fixture_etc
cd /tmp
export ZUV_I18N_DIR=
tar=$(command -v tar)

# tar behind a throttle, so that unpacking lasts more than a second on any machine.
cat >"$scratch/throttle.py" <<'PY'
import sys, time
while True:
    chunk = sys.stdin.buffer.read(1 << 20)
    if not chunk:
        break
    sys.stdout.buffer.write(chunk)
    sys.stdout.buffer.flush()
    time.sleep(0.05)
PY
stand_in tar "python3 '$scratch/throttle.py' | exec '$tar' \"\$@\""

on_terminal() {
  rc=0
  python3 "$E2E_DIR/pty_answer.py" "no prompt" "" env PATH="$stand_ins:$PATH" "$@" >"$out" 2>"$err" || rc=$?
  python3 "$E2E_DIR/render_terminal.py" <"$out" >"$scratch/screen"
}

percentages() { grep -ao '[0-9]*% ([0-9]* of 24 MB)' "$out" | sort -u | wc -l; }

begin "on a terminal the unpacking shows its progress and the line ends as before"
on_terminal "$E2E_LARGE_INSTALLER" --noverify --unpack "$scratch/tty"
expect_rc 0
[ "$(percentages)" -ge 2 ] || fail "fewer than two percentages:" "$(cat -v "$out")"
{ title; printf 'Unpacking installation data... succeeded\n'; } | diff -u - "$scratch/screen" >"$scratch/diff" ||
  fail "screen differs:" "$(cat "$scratch/diff")"

begin "with --verbose the detail lines stay where they are"
on_terminal "$E2E_LARGE_INSTALLER" --noverify --verbose --unpack "$scratch/verbose"
expect_rc 0
[ "$(percentages)" -ge 2 ] || fail "fewer than two percentages:" "$(cat -v "$out")"
{ title
  printf '\n-- extracting temporary installation data into '"'%s'"'\n' "$scratch/verbose"
  printf 'Unpacking installation data... \n-- creating directory '"'%s'"'\n' "$scratch/verbose"
  printf '\n-- using '"'%s'"' for unpacking installation data\nsucceeded\n' "$stand_ins/tar"
} | diff -u - "$scratch/screen" >"$scratch/diff" || fail "screen differs:" "$(cat "$scratch/diff")"

begin "through a pipe the output is exactly that of an installer without progress"
run "$E2E_LARGE_INSTALLER" --unpack "$scratch/pipe"
expect_rc 0
expect_stdout <"$E2E_DIR/expected/progress_pipe.out"
: | expect_stderr

finish
