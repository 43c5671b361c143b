# bench_lib.sh - what the benchmark scripts share; sourced, not run.
#
# Directories a benchmark empties and removes carry its marker file: only
# those, or ones that do not exist yet, are accepted.

# own_dirs MARKER DIR...: sets marker; exits 2 when a DIR exists without it.
own_dirs() {
  marker=$1
  shift
  for dir in "$@"; do
    if [ -e "$dir" ] && [ ! -f "$dir/$marker" ]; then
      echo "refusing '$dir': it exists and was not made by ${0##*/}" >&2
      exit 2
    fi
  done
}

# remove_own DIR: rm -rf only for a directory that carries the marker.
remove_own() { if [ -f "$1/$marker" ]; then rm -rf "$1"; fi; }

note() { printf '%s\n' "$*" >&2; }

# Statistics and figures: bench_helper.py stat.
st() { python3 "$helper" stat "$@"; }

# logged VAR COMMAND...: runs COMMAND with its output in $log and its wall
# time in microseconds in VAR; on failure shows the log's end and exits 1.
logged() {
  local var=$1 t0 t1 rc=0
  shift
  t0=${EPOCHREALTIME/./}
  "$@" >"$log" 2>&1 || rc=$?
  t1=${EPOCHREALTIME/./}
  printf -v "$var" '%d' $((t1 - t0))
  [ $rc = 0 ] || { note "failed: $*"; tail -n 30 "$log" >&2; exit 1; }
}
