#!/bin/sh
# The automation contract, a row each: --help ends with the exit codes; the
# unsupported-system question is refused without a terminal; an empty path
# value is rejected; a relative --tempdir lies below the start directory; a
# quit signal ends the installer by that signal; --json only with --info;
# zuv-sysinfo kernel-config fails when no kernel configuration can be read.
. "$E2E_DIR/lib.sh"

need_root "private mount namespaces"
cd /tmp
SYSINFO=${SYSINFO:-$E2E_BUILD_DIR/zuv-sysinfo}
unknown=$(fixture_etc unknown)
start=$scratch/start
expected=$scratch/expected
mkdir -p "$start" "$expected"

# --- the commands of the rows ---

# on_unknown ARGS...: the routine installer on a system whose distribution
# is not recognised, without a terminal.
on_unknown() { in_etc "$unknown" env E2E_ROUTINE="exit 0" "$E2E_ROUTINE_INSTALLER" "$@"; }
# from_start ARGS...: the routine installer started in $start.
from_start() { (cd "$start" && env E2E_ROUTINE="exit 0" "$E2E_ROUTINE_INSTALLER" "$@"); }
# quit_by SIGNAL: an installation whose routine waits, ended by SIGNAL sent
# to the installer's process group as a terminal or a service manager does.
quit_by() {
  pidfile=$scratch/routine.$1
  setsid env E2E_ROUTINE="sleep $pidfile" "$E2E_ROUTINE_INSTALLER" -b --tempdir "$scratch/work" &
  installer=$!
  # A busy machine (a parallel build) may take long to get there.
  wait_until 60 test -s "$pidfile"
  kill -"$1" "-$installer"
  wait "$installer"
}
# without_kernel_config ARGS...: zuv-sysinfo with an empty /boot and no gunzip.
without_kernel_config() {
  unshare -m sh -c 'mount -t tmpfs tmpfs /boot && exec "$@"' sh \
    env PATH="$(path_without gzip gunzip)" "$SYSINFO" "$@"
}

# --- what the rows expect ---

cat >"$expected/exit-codes" <<'TEXT'
Exit codes:
   0    success (also --info, --verify, --unpack, and "no" to a question)
   1    the command line was rejected
   2    a step failed; the reason is on standard error
   3    the installation was aborted
   125  the install routine could not be started
   other codes are the install routine's own
Ended by Ctrl-C (SIGINT) or SIGTERM, the installer ends by that signal
(a shell shows 130 or 143).
TEXT
parse_error() {  # FILE ARGUMENT MESSAGE
  printf 'PARSE ERROR: Argument: %s\n             %s\n\n' "$2" "$3" >"$expected/$1"
}
parse_error empty-dir "-d (--dir)" "The path must not be empty"
parse_error empty-tempdir "(--tempdir)" "The path must not be empty"
parse_error empty-unpack "-x (--unpack)" "The path must not be empty"
parse_error json-alone "--json" "This switch is only valid together with --info"
printf '%s\n' "Standard input is not a terminal, so the question whether to install on this " \
  "system cannot be asked. Add --batch to install anyway without questions." >"$expected/no-terminal"
if [ -e /proc/config.gz ]; then proc_reason="'gunzip' was not found"; else proc_reason="No such file or directory"; fi
printf '%s: No kernel configuration could be read: /proc/config.gz: %s; /boot/config-%s: No such file or directory\n' \
  "$SYSINFO" "$proc_reason" "$(uname -r)" >"$expected/no-kernel-config"

# check STREAM-FILE EXPECTATION: "-" nothing; "=NAME" exactly $expected/NAME;
# "^NAME" begins with it; "$NAME" ends with it; "~TEXT" contains TEXT.
check() {
  case $2 in
    -) [ ! -s "$1" ] || fail "$(basename "$1") is not empty:" "$(head -c 2000 "$1")" ;;
    =*) diff -u "$expected/${2#?}" "$1" >"$scratch/diff" || fail "$(basename "$1") differs:" "$(cat "$scratch/diff")" ;;
    ^*) head -n "$(wc -l <"$expected/${2#?}")" "$1" | diff -u "$expected/${2#?}" - >"$scratch/diff" ||
          fail "$(basename "$1") begins otherwise:" "$(cat "$scratch/diff")" ;;
    \$*) tail -n "$(wc -l <"$expected/${2#?}")" "$1" | diff -u "$expected/${2#?}" - >"$scratch/diff" ||
          fail "$(basename "$1") ends otherwise:" "$(cat "$scratch/diff")" ;;
    ~*) grep -qF -- "${2#?}" "$1" || fail "$(basename "$1") lacks '${2#?}':" "$(head -c 2000 "$1")" ;;
  esac
}

# name | exit code | stdout | stderr | command | afterwards (a check that must hold)
while IFS='|' read -r name code stdout stderr command after; do
  begin "$name"
  eval "$command" </dev/null >"$out" 2>"$err"
  rc=$?
  expect_rc "$code"
  check "$out" "$stdout"
  check "$err" "$stderr"
  [ -z "$after" ] || eval "$after" || fail "afterwards: $after"
done <<ROWS
--help ends with the exit codes|0|\$exit-codes|-|"\$INSTALLER" --help|
no terminal, no --batch: the question is refused, naming --batch|2|~This ZUV software might not run correctly|=no-terminal|on_unknown --tempdir "\$scratch/work"|[ ! -e "\$scratch/work" ]
no terminal with --batch: the installation goes on|0|~=== Exited installation routine ===|-|on_unknown --batch --tempdir "\$scratch/work"|[ ! -e "\$scratch/work" ]
--dir '' is rejected|1|-|^empty-dir|"\$INSTALLER" --batch --dir ''|
--tempdir '' is rejected|1|-|^empty-tempdir|"\$INSTALLER" --batch --tempdir ''|
--unpack '' is rejected|1|-|^empty-unpack|"\$INSTALLER" --unpack ''|
a relative --tempdir lies below the start directory|0|~Temporary installation data will remain in '$start/rel/dir'|-|from_start -b -k --tempdir rel/dir/|[ -d "\$start/rel/dir/zuvinst" ] && rm -r "\$start/rel"
SIGTERM ends the installer by SIGTERM (143)|143|~=== The installation was aborted ===|~installation was aborted|quit_by TERM|[ ! -e "\$scratch/work" ]
Ctrl-C ends the installer by SIGINT (130)|130|~=== The installation was aborted ===|~installation was aborted|quit_by INT|[ ! -e "\$scratch/work" ]
--json without --info is rejected|1|-|^json-alone|"\$INSTALLER" --json|
zuv-sysinfo kernel-config without any kernel configuration|2|-|=no-kernel-config|without_kernel_config kernel-config CONFIG_TUN|
ROWS

finish
