#!/bin/sh
# Interruptions and faults: a quit at each step, tools that fail or misbehave,
# resource limits. Each case runs the installer in its own session, in a
# private mount namespace whose /tmp is a small tmpfs of its own, and checks
# the exit code or ending signal, the message, that no process of the session
# is left, that no /tmp/zuv_install.* or /tmp/zuvi18n.* is left and, for
# aborts, that the install routine never ran. Signals are sent at points that
# stand-in tools announce through a fifo, never after a guessed delay.
own_tmp_options=size=64m
. "$E2E_DIR/lib.sh"
need_root "needs root for a private /tmp"
cd /tmp

real_tar=$(command -v tar)
real_sha256sum=$(command -v sha256sum)
# The stand-ins name the real tools as they are written: the installer hands
# its tools no variable of this script's.
fifo=$scratch/fifo
mkfifo "$fifo"
ran=$scratch/routine-ran

# start_installer [VAR=value ...] INSTALLER ARGS...: starts it in the
# background in a session of its own (its pid is the session id) with the
# stand-ins first in PATH; sets installer.
start_installer() {
  PATH="$stand_ins:$PATH" setsid env "$@" <"${STDIN:-/dev/null}" >"$out" 2>"$err" &
  installer=$!
}

# finish_installer: waits for it and sets rc (128 + N when signal N ended it).
finish_installer() {
  wait "$installer"
  rc=$?
}

# announced: waits until a stand-in or the routine writes a line into the fifo.
announced() { read -r announcement <"$fifo"; }

# alive PID: the process exists and is no zombie.
alive() {
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
  [ -n "$state" ] && [ "$state" != Z ]
}

# live_of PID...: those of the processes that still live.
live_of() { for pid in "$@"; do alive "$pid" && echo "$pid"; done; }

# session_left SID: pids of live processes in that session.
session_left() {
  # "pid (name) state ppid pgrp session ...": the name may hold blanks.
  cat /proc/[0-9]*/stat 2>/dev/null | sed 's/^\([0-9]*\) (.*) /\1 /' |
    awk -v sid="$1" '$5 == sid && $2 != "Z" { print $1 }'
}

# settled COMMAND...: true once COMMAND prints nothing; a process that was
# sent its signal may take a moment to go. Bounded, it only guards a hang.
settled() {
  for _ in $(seq 1 100); do [ -z "$("$@")" ] && return 0; sleep 0.05; done
  return 1
}

expect_clean() {
  settled session_left "$installer" && return
  left=$(session_left "$installer")
  fail "processes left in the session: $left"
  kill -KILL $left 2>/dev/null
}

# expect_no_leftovers: nothing in /tmp, and nothing for the next case either.
expect_no_leftovers() { expect_nothing_left leftovers || rm -rf $left; }

expect_aborted_once() {
  count=$(grep -c '^installation was aborted$' "$err")
  [ "$count" = 1 ] || fail "'installation was aborted' $count times:" "$(cat "$err")"
  [ -e "$ran" ] && { fail "the install routine ran"; rm -f "$ran"; }
}

# A stand-in for NAME, for this case, that announces itself in the fifo and
# then waits, when its arguments match PATTERN (a case pattern of "$*");
# otherwise the real tool.
announcing_stand_in() {
  case_stand_in "$1" "case \"\$*\" in $2) echo \"\$\$\" >$fifo; exec sleep 300 ;; esac
exec \"\$real_$1\" \"\$@\""
}

routine_run() { echo "record $ran"; }

# --- A quit at each step -----------------------------------------------------

begin "SIGTERM while the catalogues are extracted"
announcing_stand_in tar '*zuvinst/i18n*'
start_installer E2E_ROUTINE="$(routine_run)" "$E2E_ROUTINE_INSTALLER" -b
announced
kill -TERM "$installer"
finish_installer
expect_rc 143
expect_aborted_once
expect_stdout_lacks "Verifying"
expect_clean
expect_no_leftovers

begin "Ctrl-C while the archive is verified"
announcing_stand_in sha256sum '-b'
start_installer E2E_ROUTINE="$(routine_run)" "$E2E_ROUTINE_INSTALLER" -b
announced
kill -INT "-$installer"  # the whole process group, as the terminal does
finish_installer
expect_rc 130  # SIGINT, not SIGPIPE from the write that the quit cut short
expect_aborted_once
expect_stdout_has "Verifying contained installation data... failed"
expect_clean
expect_no_leftovers

begin "SIGHUP while the archive is unpacked"
announcing_stand_in tar 'xz|xz\ --warning=no-timestamp'
start_installer E2E_ROUTINE="$(routine_run)" "$E2E_ROUTINE_INSTALLER" -b
announced
kill -HUP "$installer"
finish_installer
expect_rc 129
expect_aborted_once
expect_stdout_has "Unpacking installation data... failed"
expect_clean
expect_no_leftovers

# Ctrl-\ is a quit request like Ctrl-C, not a crash: no core file, even where
# core files are allowed (the core pattern here names a file in the working
# directory, /tmp; a pattern that pipes to a helper cannot be checked). The
# stand-ins ignore SIGQUIT, so that any core file is the installer's own.
expect_no_core() {
  # Only what a dump is named: "core" or "core.<pid>", right in /tmp (a
  # checkout below /tmp has files whose names begin with "core" too).
  cores=$(find /tmp -maxdepth 1 -type f \( -name core -o -name 'core.[0-9]*' \) 2>/dev/null)
  [ -z "$cores" ] || { fail "core files written:" $cores; rm -f $cores; }
}
ulimit -S -c unlimited

begin "Ctrl-\\ while the archive is verified"
case_stand_in sha256sum "trap '' QUIT
case \"\$*\" in -b) echo \"\$\$\" >$fifo; exec sleep 300 ;; esac
exec $real_sha256sum \"\$@\""
start_installer E2E_ROUTINE="$(routine_run)" "$E2E_ROUTINE_INSTALLER" -b
announced
kill -QUIT "-$installer"  # the whole process group, as the terminal does
finish_installer
expect_rc 131
expect_aborted_once
expect_stdout_has "Verifying contained installation data... failed"
expect_no_core
expect_clean
expect_no_leftovers

begin "SIGQUIT while the install routine runs"
start_installer E2E_ROUTINE="tree $fifo" "$E2E_ROUTINE_INSTALLER" -b
announced
set -- $announcement
kill -QUIT "$installer"
finish_installer
expect_rc 131
expect_stdout_has "=== The installation was aborted ==="
expect_stdout_lacks "crashed unexpectedly"
settled live_of "$@" || fail "routine processes still run:" $(live_of "$@")
expect_no_core
expect_clean
expect_no_leftovers
ulimit -S -c 0

begin "SIGTERM while the distribution question waits"
mkdir -p "$scratch/etc"
for f in passwd group nsswitch.conf; do [ -e "/etc/$f" ] && cp "/etc/$f" "$scratch/etc/"; done
# Standard input is a terminal that no one types on: the question waits.
# (Without a terminal the question is not asked at all.)
PATH="$stand_ins:$PATH" unshare -m sh -c 'mount --bind "$0" /etc && exec setsid "$@"' "$scratch/etc" \
  python3 -c 'import os, sys; m, s = os.openpty(); os.set_inheritable(m, True); os.dup2(s, 0); os.execvp(sys.argv[1], sys.argv[1:])' \
  env E2E_ROUTINE="$(routine_run)" "$E2E_ROUTINE_INSTALLER" >"$out" 2>"$err" &
installer=$!
wait_until 60 grep -q '(yes/y/no/n): ' "$out" || fail "the question was not asked"
# unshare execs setsid, which execs python, then env: all keep this pid.
kill -TERM "$installer"
finish_installer
expect_rc 143
expect_aborted_once
expect_stdout_lacks "Unpacking"
expect_clean
expect_no_leftovers

begin "SIGTERM while the install routine runs: it and its own children end"
start_installer E2E_ROUTINE="tree $fifo" "$E2E_ROUTINE_INSTALLER" -b
announced
set -- $announcement
kill -TERM "$installer"
finish_installer
expect_rc 143
expect_stdout_has "=== The installation was aborted ==="
expect_stdout_lacks "crashed unexpectedly"
expect_stdout_lacks "contact the ZUV support"
settled live_of "$@" || fail "routine processes still run:" $(live_of "$@")
expect_clean
expect_no_leftovers

# --- Nothing left behind, nothing mixed ---------------------------------------

begin "SIGTERM while cleaning up after a completed install says so"
announcing_stand_in rm '-rf*'
start_installer E2E_ROUTINE="exit 0" "$E2E_ROUTINE_INSTALLER" -b
announced
kill -TERM "$installer"
finish_installer
expect_rc 143
expect_stdout_has "=== Exited installation routine ==="
printf 'The product was installed, but the clean-up was interrupted.\nThe temporary installation data was removed.\n' |
  expect_stderr
expect_clean
expect_no_leftovers

begin "failed unpack removes the directory it made, unless --keep"
case_stand_in tar 'case "$*" in xz|xz\ --warning=no-timestamp) cat >/dev/null; exit 2 ;; esac
exec '"$real_tar"' "$@"'
for keep in "" --keep; do
  start_installer E2E_ROUTINE="$(routine_run)" "$E2E_ROUTINE_INSTALLER" -b $keep
  finish_installer
  expect_rc 2
  expect_stderr_has "Error unpacking the contained tarball. '$stand_ins/tar' exited with '2'."
  expect_clean
  if [ -n "$keep" ]; then
    [ -d /tmp/zuv_install.* ] || fail "--keep: the directory is gone"
    rm -rf /tmp/zuv_install.*
  fi
  expect_no_leftovers
done

begin "a tar that succeeds without extracting anything fails the unpack"
when_case_ends 'rm -rf "$scratch/empty-unpack"'
case_stand_in tar 'case "$*" in xz|xz\ --warning=no-timestamp) cat >/dev/null; exit 0 ;; esac
exec '"$real_tar"' "$@"'
start_installer "$INSTALLER" --unpack "$scratch/empty-unpack"
finish_installer
expect_rc 2
expect_stdout_has "Unpacking installation data... failed"
expect_stderr_has "Error unpacking the contained tarball. '$stand_ins/tar' extracted nothing into $scratch/empty-unpack."
expect_clean
expect_no_leftovers

begin "two installers unpacking into one new directory: the second is refused"
when_case_ends 'rm -rf "$scratch/shared"'
announcing_stand_in tar 'xz|xz\ --warning=no-timestamp'
start_installer "$INSTALLER" --unpack "$scratch/shared"
first=$installer
announced
held=$announcement
out_first=$out; out=$scratch/stdout2; err=$scratch/stderr2
rm -rf "$stand_ins"
run "$INSTALLER" --unpack "$scratch/shared"
expect_rc 2
expect_stderr_has "The given path '$scratch/shared' already contains data. Refusing to unpack data into non-empty directory."
out=$out_first; err=$scratch/stderr
kill -TERM "$held"  # the first one's tar gives up
installer=$first
finish_installer
expect_rc 2
expect_clean
expect_no_leftovers

begin "the second run is this installer, whatever argument 0 says"
start_installer bash -c 'exec -a /bin/true "$0" --verify' "$INSTALLER"
finish_installer
expect_rc 0
expect_stdout_has "Verifying contained installation data... succeeded"
expect_clean
expect_no_leftovers

# --- A clear word for each failure ------------------------------------------

begin "too few descriptors: the real cause, nothing left behind"
# Which step runs out depends on how many descriptors the start-up takes; each
# limit must end cleanly, and one of them at a pipe or a child's start.
# A sanitizer build (linked dynamically) needs descriptors of its own: its
# runtime probes memory through a pipe, so these limits are for the real,
# static installer.
if ! is_static "$INSTALLER"; then
  echo "skipped: descriptor limits of a dynamically linked installer"
else
  cause_seen=""
  for limit in 7 9; do
    start_installer sh -c 'ulimit -n "$1" && exec "$0" --verify' "$INSTALLER" "$limit"
    finish_installer
    case $rc in 0|2) ;; *) fail "limit $limit: exit code $rc" ;; esac
    grep -q "Too many open files" "$err" && cause_seen=1
    expect_stderr_lacks "non-existent child"
    expect_clean
    expect_no_leftovers
  done
  [ -n "$cause_seen" ] || fail "no limit reported the missing descriptors"
fi

# expect_cannot_start: the run ended at a tool it could not start, with the
# system's reason, no error about waiting for a child that never ran, nothing
# left behind.
expect_cannot_start() {
  expect_rc 2
  expect_stdout_has "Verifying contained installation data... failed"
  expect_stderr_has "Cannot start '$real_sha256sum -b'"
  expect_stderr_has "Resource temporarily unavailable (11)"
  expect_stderr_lacks "child"
  expect_clean
  expect_no_leftovers
}

begin "too few processes: the tool's start fails with its real cause"
# Root is not bound by the process limit: a throw-away account runs it, without
# elevation. It has no other process, so with 2 or 3 the installer and its
# threads start but no tool does.
# A sanitizer build (linked dynamically) reserves far more address space and
# may start tasks of its own: these limits are for the real, static installer.
if ! is_static "$INSTALLER"; then
  echo "skipped: resource limits of a dynamically linked installer"
elif throwaway_account; then
  for limit in 2 3; do
    start_installer runuser -u "$account" -- env ZUV_FORCE_NON_ROOT=1 \
      bash -c 'ulimit -u "$1" && exec "$0" --verify' "$INSTALLER" "$limit"
    finish_installer
    expect_cannot_start
  done
else
  fail "cannot create a throw-away account"
fi

begin "too little address space: the tool's start fails with its real cause"
# Thread stacks take their size from the stack limit, fixed here; the image is
# mapped whole. Some 9 MB beyond the image let the threads start, and a tool
# starts from about 20 MB beyond it on: the limit lies between.
if is_static "$INSTALLER"; then
  limit=$(( $(stat -c %s "$INSTALLER") / 1024 + 14000 ))
  start_installer bash -c 'ulimit -s 8192 && ulimit -v "$1" && exec "$0" --verify' "$INSTALLER" "$limit"
  finish_installer
  expect_cannot_start
fi

begin "disk full while the package information is written"
# The free-space check leaves room for the archive; the disk fills up right
# after tar is done, as another writer would fill it.
mkdir "$scratch/small"
mount -t tmpfs -o size=4m tmpfs "$scratch/small"
when_case_ends 'umount "$scratch/small"'
case_stand_in tar "case \"\$*\" in xz|xz\\ --warning=no-timestamp)
  $real_tar \"\$@\"; status=\$?; cat /dev/zero >$scratch/small/filler 2>/dev/null; exit \$status ;;
esac
exec $real_tar \"\$@\""
start_installer "$INSTALLER" --unpack "$scratch/small/dir"
finish_installer
expect_rc 2
tail -n 1 "$out" | grep -qx "Unpacking installation data... failed" || fail "step line:" "$(cat "$out")"
expect_stderr_has "\"$scratch/small/dir/zuvinst/install/zuv.info\": No space left on device (28)"
[ -d "$scratch/small/dir/zuvinst/install" ] || fail "tar's files are gone from the named directory"
[ -e "$scratch/small/dir/zuvinst/install/zuv.info" ] && fail "the half-written zuv.info is left"
expect_clean
expect_no_leftovers

begin "a sha256sum that writes far too much neither hangs nor confuses"
case_stand_in sha256sum "$real_sha256sum"' "$@"; head -c 2000000 /dev/zero | tr "\0" x; echo'
start_installer "$INSTALLER" --verify
finish_installer
expect_rc 0
expect_stdout_has "Verifying contained installation data... succeeded"
expect_clean
expect_no_leftovers

# Unpacked data whose package directory or install/ is a link (tar follows
# what the archive says) is refused, and nothing is written through the link.
for row in "zuvinst|mv zuvinst $scratch/outside && ln -s $scratch/outside zuvinst" \
           "zuvinst/install|mv zuvinst/install $scratch/outside && ln -s $scratch/outside zuvinst/install"; do
  refused=${row%%|*}
  begin "unpacked '$refused' that is a link to a directory elsewhere"
  when_case_ends 'rm -rf "$scratch/outside" "$scratch/unpacked"'
  case_stand_in tar "case \"\$*\" in xz|xz\\ --warning=no-timestamp)
  $real_tar \"\$@\" || exit; ${row#*|}; exit ;;
esac
exec $real_tar \"\$@\""
  start_installer "$INSTALLER" --unpack "$scratch/unpacked"
  finish_installer
  expect_rc 2
  tail -n 1 "$out" | grep -qx "Unpacking installation data... failed" || fail "step line:" "$(cat "$out")"
  expect_stderr_has "'$scratch/unpacked/$refused' is not a directory. Refusing to use the unpacked installation data."
  [ -z "$(find "$scratch/outside" -name zuv.info)" ] || fail "zuv.info written through the link"
  expect_clean
  expect_no_leftovers
done

finish
