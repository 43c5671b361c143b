#!/bin/sh
# An exception that reaches the entry point: report and exit code 2.
. "$E2E_DIR/lib.sh"

need_root "a private mount namespace"

begin "a broken global configuration file ends the installer with its report"
etc=$(fixture_etc broken)
printf 'kvr = {\n  root = \n};\n' >"$etc/zuv.info"
cd /tmp
in_fixture "$etc" "$INSTALLER" --info
expect_rc 2
: | expect_stdout
printf "Error occured:\nConfig Error: The global product configuration file '/etc/zuv.info' contains errors:: /etc/zuv.info:3 - syntax error\n\n" | expect_stderr

begin "an installed copy's accounts appear in --info"
printf 'kvr = {\n  root = "/opt/zuv/kvr";\n  group = "zuvgrp";\n  user = "zuvusr";\n  version_nr = "3.10";\n};\n' >"$etc/zuv.info"
in_fixture "$etc" "$INSTALLER" --info
expect_rc 0
expect_stdout_has "Commit ID: 4d1163d342"
expect_stdout_has "Product version: 4.00"
sed -n '/^Build date/{n;p;n;p;n;p}' "$out" >"$scratch/accounts"
printf 'Group Account: zuvgrp\nUser Account: zuvusr\nSize of contained data: %s bytes (%s MB)\n' \
  "$(stat -c %s "$E2E_ARCHIVE")" "$(awk -v s="$(stat -c %s "$E2E_ARCHIVE")" 'BEGIN{printf "%.2f", s/1048576}')" |
  diff -u - "$scratch/accounts" >/dev/null || fail "account rows:" "$(cat "$scratch/accounts")"

finish
