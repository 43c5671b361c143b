#!/bin/sh
# SIGTERM while the install routine runs: the routine is terminated and
# reported as aborted, the installer removes its data and ends by SIGTERM itself.
. "$E2E_DIR/lib.sh"

need_root "installs run as root"
with_fixture_etc
cd /tmp

for i18n in translated direct; do
  begin "SIGTERM during the install routine ($i18n)"
  pidfile=$scratch/routine.$i18n
  if [ $i18n = direct ]; then set -- ZUV_I18N_DIR=; else set --; fi
  env "$@" E2E_ROUTINE="sleep $pidfile" "$E2E_ROUTINE_INSTALLER" -b --tempdir "$scratch/work" \
    >"$out" 2>"$err" </dev/null &
  installer=$!
  wait_until 10 test -s "$pidfile" || fail "the routine did not start"
  routine=$(cat "$pidfile")
  kill -TERM "$installer"
  wait "$installer"
  rc=$?
  expect_rc 143  # 128 + SIGTERM: the installer ended by the signal
  expect_gone "$routine" routine
  expect_stdout_has "=== The installation was aborted ==="
  expect_stderr_has "installation was aborted"
  [ -e "$scratch/work" ] && fail "work directory left behind"
done

finish
