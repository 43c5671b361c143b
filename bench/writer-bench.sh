#!/bin/bash
# writer-bench.sh - a vendor's build with the installed toolkit, beside
# makeself and the packer alone, and the writer's memory on a big payload.
#
# Installs the toolkit of a finished build tree (cmake --install) into a
# prefix of its own, generates the benchmark payload of about 210 MB
# (bench_helper.py payload: incompressible, compressible and many small
# files) and times, as the median of several rounds:
#   zuv-make-installer, a fresh work directory      against  makeself --sha256
#                                                   and      make_archive.py alone
#   zuv-make-installer after one small file changed against  makeself --sha256 again
# and prints the ratios with the goals (build <= 1.0 x makeself and <= 1.1 x
# the packer; rebuild <= 0.5 x makeself). Then it makes an installer of a
# big payload that costs nothing to make (a sparse file of --big-gb GB of
# zeros and a few small files) and prints the writer's own peak memory (its
# VmHWM at exit, bench_helper.py peakrss) and that of every process of the
# build (bench_helper.py treepeak), with the goals (writer <= 64 MB, the
# whole build <= 256 MB). Everything it made is removed unless --keep.
# Needs bash, python3, cmake, GNU tar, pigz and makeself; the build tree must
# be built (scripts/build.sh or cmake --build).
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
helper="$here/bench_helper.py"
. "$here/bench_lib.sh"

scratch=/var/tmp/zuv-writer-bench
build_dir="$repo/build"
rounds=3
big_gb=6
keep=false

usage() {
  cat <<EOF
Usage: ${0##*/} [options]

  --scratch DIR     toolkit, payloads and outputs (default $scratch)
  --build-dir DIR   the finished build tree whose toolkit is installed (default $build_dir)
  --rounds N        timed rounds per case, the median is reported (default $rounds)
  --big-gb N        size of the sparse file of the big payload in GB (default $big_gb)
  --keep            keep the scratch directory afterwards
  -h, --help        this text
EOF
}

while [ $# -gt 0 ]; do
  case $1 in
    --scratch) scratch=$2; shift ;;
    --build-dir) build_dir=$2; shift ;;
    --rounds) rounds=$2; shift ;;
    --big-gb) big_gb=$2; shift ;;
    --keep) keep=true ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
  shift
done
scratch=$(realpath -m "$scratch")
own_dirs .zuv-writer-bench "$scratch"
[ -x "$build_dir/zuv-runtime" ] || { note "no runtime in '$build_dir': build it first"; exit 2; }
cleanup() { if ! $keep; then remove_own "$scratch"; fi; }
trap cleanup EXIT
remove_own "$scratch"
mkdir -p "$scratch"
: >"$scratch/$marker"
log=$scratch/log

secs() { st scale "$1" 1e6 2; }
mb() { st scale "$1" 1024 1; }

prefix=$scratch/prefix
note "installing the toolkit of $build_dir into $prefix ..."
cmake --install "$build_dir" --prefix "$prefix" >"$log"
writer=$prefix/bin/zuv-make-installer
packer=$prefix/libexec/zuv-installer/make_archive.py
identity=(--product-code=sdk --version=7.3 --support-address=help@acme.example --build-revision=r42)
export SOURCE_DATE_EPOCH=1700000000

payload=$scratch/payload
note "generating the benchmark payload in $payload ..."
python3 "$helper" payload "$payload" >"$log"
payload_bytes=$(du -sb "$payload" | cut -f1)
out=$scratch/out
mkdir "$out"

# The payload's files were just written: the packer caches a member only
# when its files are older than two seconds.
sleep 3
sync
note "timing $rounds rounds of each build ..."
declare -a writer_us makeself_us packer_us rebuild_us
for ((i = 0; i < rounds; i++)); do
  rm -rf "$out/work" "$out/acme-setup" "$out/packed"
  logged t "$writer" "${identity[@]}" --work-dir "$out/work" "$payload" "$out/acme-setup"
  writer_us+=("$t")
  mkdir "$out/packed"
  logged t python3 "$packer" "$payload" "$out/packed/a.tar.gz" "$out/packed/a.sha256"
  packer_us+=("$t")
  rm -f "$out/acme.run"
  logged t makeself --sha256 --nox11 --quiet --tar-quietly "$payload/zuvinst" "$out/acme.run" \
    "ZUV Development Kit" ./install/coreinstall
  makeself_us+=("$t")
  # One small file changed: the writer's second build in the same work directory.
  echo "changed $i" >>"$(find "$payload/zuvinst/small" -type f | sort | sed -n 10p)"
  logged t "$writer" "${identity[@]}" --work-dir "$out/work" "$payload" "$out/acme-setup"
  rebuild_us+=("$t")
  sleep 2.1
done
writer_med=$(st median "${writer_us[@]}")
packer_med=$(st median "${packer_us[@]}")
makeself_med=$(st median "${makeself_us[@]}")
rebuild_med=$(st median "${rebuild_us[@]}")
installer_bytes=$(stat -c %s "$out/acme-setup")
makeself_bytes=$(stat -c %s "$out/acme.run")
"$out/acme-setup" --verify >"$log" 2>&1 || { note "the installer does not verify"; cat "$log" >&2; exit 1; }

big=$scratch/big-payload
note "making the big payload: a sparse file of $big_gb GB ..."
mkdir -p "$big/zuvinst/install" "$big/zuvinst/data"
printf '#!/bin/sh\nexit 0\n' >"$big/zuvinst/install/coreinstall"
chmod +x "$big/zuvinst/install/coreinstall"
truncate -s "${big_gb}G" "$big/zuvinst/data/zeros"
head -c 100000 /dev/urandom >"$big/zuvinst/data/random"
line=$(python3 "$helper" peakrss -- "$writer" "${identity[@]}" --work-dir "$out/big-work" "$big" "$out/big-setup" |
  tail -n 1)
[[ $line =~ hwm_kb=([0-9]+).*rc=0 ]] || { note "peakrss failed: $line"; exit 1; }
writer_kb=${BASH_REMATCH[1]}
rm -rf "$out/big-work" "$out/big-setup"
logged big_us python3 "$helper" treepeak -- "$writer" "${identity[@]}" --work-dir "$out/big-work" "$big" \
  "$out/big-setup"
peaks=$(sed -n 's/^peak //p' "$log")
build_kb=$(awk '{ n += $2 } END { print n }' <<<"$peaks")
nonpigz_kb=$(awk '$1 != "pigz" { n += $2 } END { print n }' <<<"$peaks")
big_bytes=$(stat -c %s "$out/big-setup")

verdict() {  # verdict VALUE LIMIT: "ok" or "MISSED"
  if st atmost "$1" "$2"; then echo ok; else echo MISSED; fi
}
echo
echo "=== Installer writer (installed toolkit) ==="
echo "payload:   $(st scale "$payload_bytes" 1048576 1) MB; installer $(st scale "$installer_bytes" 1048576 1) MB, makeself file $(st scale "$makeself_bytes" 1048576 1) MB"
echo "machine:   $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end; median of $rounds rounds"
echo
printf '%-48s %9s %9s %9s\n' "" "toolkit" "makeself" "packer"
printf '%-48s %8ss %8ss %8ss\n' "build, fresh work directory (makeself --sha256)" "$(secs "$writer_med")" \
  "$(secs "$makeself_med")" "$(secs "$packer_med")"
printf '%-48s %8ss %8ss %9s\n' "rebuild after one small file changed" "$(secs "$rebuild_med")" \
  "$(secs "$makeself_med")" "-"
echo
r1=$(st ratio "$writer_med" "$makeself_med" 2)
r2=$(st ratio "$writer_med" "$packer_med" 2)
r3=$(st ratio "$rebuild_med" "$makeself_med" 2)
printf '%-48s %6s   goal <= 1.0  %s\n' "build / makeself build" "$r1" "$(verdict "$r1" 1.0)"
printf '%-48s %6s   goal <= 1.1  %s\n' "build / packer alone" "$r2" "$(verdict "$r2" 1.1)"
printf '%-48s %6s   goal <= 0.5  %s\n' "rebuild / makeself build" "$r3" "$(verdict "$r3" 0.5)"
echo
echo "big payload: a sparse file of $big_gb GB of zeros; installer $(st scale "$big_bytes" 1048576 1) MB, built in $(secs "$big_us") s"
printf '%-48s %6s MB   goal <= 64   %s\n' "writer's own peak memory (VmHWM)" "$(mb "$writer_kb")" \
  "$(verdict "$writer_kb" 65536)"
printf '%-48s %6s MB   goal <= 256  %s\n' "whole build, every process's peak summed" "$(mb "$build_kb")" \
  "$(verdict "$build_kb" 262144)"
printf '%-48s %6s MB\n' "  of which not pigz" "$(mb "$nonpigz_kb")"
echo "peak memory per program (VmHWM, MB):"
while read -r tool kb; do printf '  %-20s %8s\n' "$tool" "$(mb "$kb")"; done <<<"$peaks"
