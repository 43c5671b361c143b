#!/bin/bash
# big-payload-bench.sh - the installer with a payload of several gigabytes,
# beside makeself on the same tree.
#
# Generates an incompressible payload (by default 6 GB: one file of 3 GB and
# 3 GB in files of 64-256 KiB), builds kvr-installer for it in a build tree
# of its own, rebuilds after a change of one small file, verifies and
# installs with it (--batch; as root, so without elevation), and builds,
# checks and runs makeself (its defaults: gzip -9, MD5, CRC) on the same
# tree. The program itself is compiled first and not timed. Prints the wall times, the installer's own peak memory (VmHWM of the
# working process) and the build's peak memory per tool (bench_helper.py
# treepeak). Everything it made is removed at the end unless --keep.
# Needs bash, python3, cmake, GNU tar, pigz, makeself and room on disk: some
# nine times the payload (payload, member cache, archive,
# installer, unpacked data, makeself's file and its unpacked data).
set -euo pipefail
export LC_ALL=C
unset ZUV_FORCE_COLOR ZUV_I18N_DIR ZUV_FORCE_NON_ROOT
export ZUV_NO_COLOR=1

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
helper="$here/bench_helper.py"
. "$here/bench_lib.sh"
scratch=/var/tmp/zuv-big-bench
build_dir="$repo/build-bench-big"
big_mb=3072
small_mb=3072
keep=false

usage() {
  cat <<EOF
Usage: ${0##*/} [options]

  --scratch DIR     payload, makeself file and unpacked data (default $scratch)
  --build-dir DIR   build tree for the benchmark installer (default $build_dir)
  --big-mb N        size of the one big file in MB (default $big_mb)
  --small-mb N      MB in small files (default $small_mb)
  --keep            keep the scratch directory and the build tree afterwards
  -h, --help        this text
EOF
}

while [ $# -gt 0 ]; do
  case $1 in
    --scratch) scratch=$2; shift ;;
    --build-dir) build_dir=$2; shift ;;
    --big-mb) big_mb=$2; shift ;;
    --small-mb) small_mb=$2; shift ;;
    --keep) keep=true ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
  shift
done
[ "$(id -u)" = 0 ] || { echo "run as root: the install runs without elevation" >&2; exit 2; }
scratch=$(realpath -m "$scratch")
build_dir=$(realpath -m "$build_dir")
own_dirs .zuv-big-bench "$build_dir" "$scratch"
cleanup() {
  if ! $keep; then remove_own "$scratch"; remove_own "$build_dir"; fi
}
trap cleanup EXIT

payload_mb=$((big_mb + small_mb))
need_kb=$((payload_mb * 1024 * 9))
mkdir -p "$scratch" "$build_dir"
: >"$scratch/$marker"
: >"$build_dir/$marker"
for dir in "$scratch" "$build_dir" /tmp; do
  free_kb=$(df -Pk "$dir" | awk 'NR == 2 { print $4 }')
  if [ "$free_kb" -lt "$need_kb" ]; then
    note "only $((free_kb / 1048576)) GB free in $dir, about $((need_kb / 1048576)) GB needed"
    exit 1
  fi
done

log="$scratch/log"
payload="$scratch/payload"
mo=/etc/hostname
for f in /usr/share/locale/de/LC_MESSAGES/*.mo; do [ -f "$f" ] && { mo=$f; break; }; done

# treepeak VAR COMMAND...: like logged; VAR_peaks gets "tool kb" lines.
treepeak() {
  local var=$1
  shift
  logged "$var" python3 "$helper" treepeak -- "$@"
  grep -q '^rc=0$' "$log" || { note "failed: $*"; cat "$log" >&2; exit 1; }
  printf -v "${var}_peaks" '%s' "$(sed -n 's/^peak //p' "$log")"
}
secs() { st scale "$1" 1e6 1; }
gb() { st scale "$1" 1073741824 2; }

note "generating ${payload_mb} MB of payload in $payload ..."
logged gen_us python3 "$helper" bigpayload "$payload" --big-mb "$big_mb" --small-mb "$small_mb" --mo "$mo"
payload_bytes=$(du -sb "$payload" | cut -f1)
payload_files=$(find "$payload" -type f | wc -l)
sync

note "configuring and building kvr-installer ..."
logged conf_us cmake -S "$repo" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUV_PAYLOAD_DIR="$payload"
# The runtime first, untimed: the figures are those of the payload's way
# into the installer (the writer: pack and write).
logged compile_us cmake --build "$build_dir" --target zuv-runtime -j2
treepeak build_us cmake --build "$build_dir" --target kvr-installer -j2
installer="$build_dir/kvr-installer"
archive=$(find "$build_dir" -path '*/kvr-installer.payload/payload.tar.gz' -print -quit)

note "rebuilding after a change of one small file ..."
echo "changed" >>"$(find "$payload/zuvinst/small" -type f | sort | sed -n 10p)"
treepeak rebuild_us cmake --build "$build_dir" --target kvr-installer -j2
note "a build with nothing changed ..."
logged noop_us cmake --build "$build_dir" --target kvr-installer -j2

note "verify and install ..."
sync
logged verify_us "$installer" --verify
logged install_us "$installer" --batch
peak() {  # peak VAR ARGS...: VmHWM of the working installer process in kB
  local line
  line=$(cd /tmp && env ZUV_I18N_DIR= python3 "$helper" peakrss -- "$installer" "${@:2}" | tail -n 1)
  [[ $line =~ hwm_kb=([0-9]+).*rc=0 ]] || { note "peakrss failed: $line"; exit 1; }
  printf -v "$1" '%s' "${BASH_REMATCH[1]}"
}
peak verify_kb --verify
peak install_kb --batch
mkdir "$scratch/unpacked"
logged unpack_us "$installer" --unpack "$scratch/unpacked/u"
diff -r -q -x zuv.info "$payload" "$scratch/unpacked/u" >/dev/null || { note "--unpack gave other data"; exit 1; }
rm -rf "$scratch/unpacked"

installer_bytes=$(stat -c %s "$installer")
archive_bytes=$(stat -c %s "$archive")
# The build tree's installer parts are not needed for makeself: room for it.
rm -rf "$(dirname "$archive")/members"

note "makeself ..."
run="$scratch/kvr-makeself.run"
logged ms_build_us makeself --nox11 --quiet --tar-quietly "$payload/zuvinst" "$run" \
  "ZUV Trusted Lan Sensing Server" ./install/coreinstall
logged ms_check_us "$run" --check
logged ms_install_us sh -c 'cd /tmp && "$0" --nox11 --noprogress --quiet' "$run"
ms_install_kb=$(cd /tmp && /usr/bin/time -f %M "$run" --nox11 --noprogress --quiet 2>&1 >/dev/null | tail -n 1)
ms_bytes=$(stat -c %s "$run")

echo
echo "=== Installer with a big payload ==="
echo "payload:   $(gb "$payload_bytes") GB in $payload_files files (one of $big_mb MB, the rest 64-256 KiB), incompressible"
echo "archive:   $(gb "$archive_bytes") GB; installer $(gb "$installer_bytes") GB; makeself file $(gb "$ms_bytes") GB"
echo "machine:   $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
echo
printf '%-44s %12s %12s\n' "" "installer" "makeself"
printf '%-44s %11ss %11ss\n' "build (pack and write)" "$(secs "$build_us")" "$(secs "$ms_build_us")"
printf '%-44s %11ss %11ss\n' "rebuild after one small file changed" "$(secs "$rebuild_us")" "$(secs "$ms_build_us")"
printf '%-44s %11ss %12s\n' "build with nothing changed" "$(secs "$noop_us")" "-"
printf '%-44s %11ss %11ss\n' "verify (--verify / --check)" "$(secs "$verify_us")" "$(secs "$ms_check_us")"
printf '%-44s %11ss %11ss\n' "install (--batch / run)" "$(secs "$install_us")" "$(secs "$ms_install_us")"
printf '%-44s %11ss %12s\n' "--unpack DIR" "$(secs "$unpack_us")" "-"
printf '%-44s %9s MB %12s\n' "installer peak memory, --verify (own VmHWM)" "$(st scale "$verify_kb" 1024 1)" "-"
printf '%-44s %9s MB %9s MB\n' "installer peak memory, --batch" "$(st scale "$install_kb" 1024 1)" \
  "$(st scale "$ms_install_kb" 1024 1)"
echo "  (makeself: the largest process of its run, from wait4; the installer: its working process alone)"
echo
echo "build peak memory per tool (VmHWM, MB), first build and rebuild:"
for phase in build rebuild; do
  var=${phase}_us_peaks
  echo "  $phase:"
  head -n 6 <<<"${!var}" | while read -r tool kb; do
    printf '    %-20s %9s MB\n' "$tool" "$(st scale "$kb" 1024 1)"
  done
done
