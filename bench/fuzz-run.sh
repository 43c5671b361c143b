#!/bin/sh
# fuzz-run.sh [SECONDS [HARNESS...]] - fuzzes every parser (or the harnesses
# named) for SECONDS each (default 60).
#
# Builds the harnesses of fuzz/ with clang, libFuzzer and AddressSanitizer
# with UndefinedBehaviorSanitizer in build-fuzz/ (ZUV_FUZZ_BUILD overrides),
# then runs them one after the other, each from its seed corpus
# (fuzz/corpus/<name>, never written) with the dictionary fuzz/dict/<name>.dict
# when there is one. Prints one line per harness: the inputs run and the
# findings. A finding stops its harness; the input is kept in
# <build>/fuzz-out/<name>/findings/ and belongs in the seed corpus once mended.
# New inputs that reached new code are kept in <build>/fuzz-out/<name>/corpus/.
set -eu
seconds=${1:-60}
[ $# -gt 0 ] && shift
cd "$(dirname "$0")/.."
harnesses=${*:-$(ls fuzz/corpus)}
build=${ZUV_FUZZ_BUILD:-build-fuzz}
jobs=${ZUV_FUZZ_JOBS:-2}

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUV_SANITIZE=address \
  -DZUV_FUZZ_ENGINE=libfuzzer -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j"$jobs" --target fuzz_harnesses >/dev/null

out=$build/fuzz-out
total_findings=0
printf '%-16s %12s %9s %9s\n' harness runs exec/s findings
for name in $harnesses; do
  seeds=fuzz/corpus/$name
  work=$out/$name
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/findings"
  set -- -max_total_time="$seconds" -artifact_prefix="$work/findings/" -print_final_stats=1 \
    -close_fd_mask=1 -timeout=10 -rss_limit_mb=2048
  [ -f "fuzz/dict/$name.dict" ] && set -- "$@" -dict="fuzz/dict/$name.dict"
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_$name" "$@" "$work/corpus" "$seeds" >"$work/log" 2>&1 || true
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -n 1)
  findings=$(find "$work/findings" -type f | wc -l)
  total_findings=$((total_findings + findings))
  printf '%-16s %12s %9s %9s\n' "$name" "${runs:-?}" "${speed:-?}" "$findings"
  for finding in "$work"/findings/*; do
    [ -f "$finding" ] || continue
    echo "  $finding"
    grep -m 3 -E 'FINDING|ERROR: |SUMMARY' "$work/log" | sed 's/^/    /'
  done
done
echo "findings: $total_findings"
