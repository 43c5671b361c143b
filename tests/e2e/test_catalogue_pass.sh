#!/bin/sh
# The catalogue pass of the first process: only the archive's catalogue member
# goes to tar, archives without one are fed whole, and a tar that stops
# reading early is no error.
. "$E2E_DIR/lib.sh"
real_tar=$(command -v tar)
verified="Verifying contained installation data... succeeded"
catalogues="installer.mo tclap.mo tuxinfo.mo zuvaux.mo zuvpal.mo"

# sha256sum runs in the second process: it records which catalogues
# ZUV_I18N_DIR offers there, then does its work.
stand_in sha256sum "{ echo \"\$ZUV_I18N_DIR\"; ls \"\$ZUV_I18N_DIR/de/LC_MESSAGES\" 2>/dev/null | tr '\n' ' '; echo; } >'$scratch/seen'
exec $(command -v sha256sum) \"\$@\""
# tar records the bytes that the catalogue pass fed it.
stand_in tar "if [ \"\$1 \$2\" = 'xz zuvinst/i18n' ]; then tee '$scratch/fed' | $real_tar \"\$@\"; exit; fi
exec $real_tar \"\$@\""

# expect_catalogues_seen: the second run had every catalogue, in a directory
# /tmp/zuvi18n.XXXXXX that is gone now.
expect_catalogues_seen() {
  dir=$(sed -n 1p "$scratch/seen" 2>/dev/null)
  case "$dir" in /tmp/zuvi18n.??????) ;; *) fail "ZUV_I18N_DIR was '$dir'" ;; esac
  [ "$(sed -n 2p "$scratch/seen" 2>/dev/null)" = "$catalogues " ] ||
    fail "catalogues seen: '$(sed -n 2p "$scratch/seen" 2>/dev/null)'"
  [ -e "$dir" ] && fail "catalogue directory $dir left behind"
  rm -f "$scratch/seen"
}

# Cases: name|installer|its archive.
for case in "catalogue member|$INSTALLER|$E2E_ARCHIVE" \
            "no catalogue member|$E2E_PLAIN_INSTALLER|$E2E_PLAIN_ARCHIVE"; do
  name=${case%%|*}; rest=${case#*|}; installer=${rest%%|*}; archive=${rest#*|}
  begin "the catalogue pass with $name"
  rm -f "$scratch/fed"
  run PATH="$stand_ins:$PATH" "$installer" --verify
  expect_rc 0
  { title; echo "$verified"; } | expect_stdout
  : | expect_stderr
  fed=$(stat -c %s "$scratch/fed" 2>/dev/null || echo 0)
  whole=$(stat -c %s "$archive")
  if [ "$name" = "catalogue member" ]; then
    # Exactly the leading member: a prefix of the archive that is a gzip file of its own.
    { [ "$fed" -gt 0 ] && [ "$fed" -lt "$whole" ] && head -c "$fed" "$archive" | cmp -s - "$scratch/fed" &&
      gzip -t <"$scratch/fed"; } || fail "fed $fed of $whole bytes"
  else
    cmp -s "$archive" "$scratch/fed" || fail "fed $fed of $whole bytes instead of the whole archive"
  fi
  expect_catalogues_seen
done

# From here on, tar's catalogue pass reads a little and exits with 0: the
# installer meets a closed pipe.
stand_in tar "if [ \"\$1 \$2\" = 'xz zuvinst/i18n' ]; then head -c 1 >/dev/null; exit 0; fi
exec $real_tar \"\$@\""

begin "a tar that stops reading early is no error"
run PATH="$stand_ins:$PATH" "$E2E_PLAIN_INSTALLER" --verify
expect_rc 0
{ title; echo "$verified"; } | expect_stdout
: | expect_stderr

begin "SIGTERM after the closed pipe ends the first process by SIGTERM"
pidfile=$scratch/sha256sum.pid
case_stand_in sha256sum "echo \$\$ >'$pidfile'; exec sleep 300"
PATH="$stand_ins:$PATH" "$E2E_PLAIN_INSTALLER" --verify >"$out" 2>"$err" </dev/null &
first=$!
wait_until 10 test -s "$pidfile" || fail "the second run did not reach sha256sum"
kill -TERM "$first"
wait "$first"
rc=$?
expect_rc 143  # 128 + SIGTERM; a SIGPIPE left pending would give 141
expect_gone "$(cat "$pidfile" 2>/dev/null)" sha256sum

begin "an archive without catalogues: no catalogue pass, not a word about it"
stand_in tar "echo \"\$*\" >>'$scratch/tar-runs'; exec $real_tar \"\$@\""
rm -f "$scratch/tar-runs"
run PATH="$stand_ins:$PATH" "$E2E_LARGE_INSTALLER" --verify
expect_rc 0
{ title; echo "$verified"; } | expect_stdout
: | expect_stderr
[ ! -e "$scratch/tar-runs" ] || fail "tar ran:" "$(cat "$scratch/tar-runs")"

finish
