#!/bin/bash
# archive-bench.sh - how the installer's archive handling compares with the raw
# tools and with makeself.
#
# Generates a payload of about 200 MB (incompressible, compressible and many
# small files), builds kvr-installer for it in a build tree of its own, packs
# the same tree with makeself (gzip -9, MD5 and CRC, its defaults), and times,
# as the median of several rounds:
#   default --verify                 against  makeself --check
#   default --batch install          against  a full makeself run (check, unpack, script, clean-up)
#   --verify                         against  cat archive | sha256sum -b
#   --unpack DIR --noverify          against  cat archive | tar xz -C DIR
#   --unpack DIR (verify + unpack)   against  both raw pipes one after the other
#   the translation pass             against  cat archive | tar xz -C DIR zuvinst/i18n --strip-components=2
# ("default" runs include the translation pass and the second run; the three
# tool-path cases set ZUV_I18N_DIR, so they have neither), the peak memory of
# the installer process itself, the build (first full build, rebuild after a
# payload change against makeself's build of the same tree, make_archive.py
# alone, with its member cache and on an unchanged payload, optionally an
# older packer on the same payload, pigz against gzip -9) and the installer's
# size against its archive's.
#
# The page cache is dropped before every timed run when the kernel lets us
# ("cold"), and the same rounds are repeated with everything cached ("warm").
# Needs bash, python3 (bench_helper.py), cmake, GNU tar, gzip, pigz, makeself, sha256sum;
# /usr/bin/time (Debian package "time") is used for a cross-check when present.
# Prints a table; exit code 0 even when a target is missed (see the markers).
set -euo pipefail
export LC_ALL=C
unset ZUV_FORCE_COLOR ZUV_I18N_DIR ZUV_FORCE_NON_ROOT
export ZUV_NO_COLOR=1

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
helper="$here/bench_helper.py"
. "$here/bench_lib.sh"

scratch=/tmp/zuv-bench
build_dir="$repo/build-bench-payload"
rounds=5
keep=false
reuse_build=false
cache_mode=auto
random_mb=100
text_mb=90
small_files=5000
rss_target_mb=32
rebuild_target=0.6
old_packer=""

usage() {
  cat <<EOF
Usage: ${0##*/} [options]

  --scratch DIR     scratch directory for payload and unpacked data (default $scratch)
  --build-dir DIR   build tree for the benchmark installer (default $build_dir)
  --rounds N        timed rounds per case, the median is reported (default $rounds)
  --cache MODE      cold, warm, both or auto (both when the page cache can be dropped,
                    else warm; default $cache_mode)
  --random-mb N     incompressible data in MB (default $random_mb)
  --text-mb N       compressible text in MB (default $text_mb)
  --small N         number of small files (default $small_files)
  --reuse-build     keep an existing build tree and payload; skips the build timings
  --old-packer FILE also time this older packer script (bash FILE PAYLOAD ARCHIVE DIGEST)
                    on the same payload and compare its archive byte for byte
  --keep            keep the scratch directory and the build tree afterwards
  -h, --help        this text
EOF
}

while [ $# -gt 0 ]; do
  case $1 in
    --scratch) scratch=$2; shift ;;
    --build-dir) build_dir=$2; shift ;;
    --rounds) rounds=$2; shift ;;
    --cache) cache_mode=$2; shift ;;
    --random-mb) random_mb=$2; shift ;;
    --text-mb) text_mb=$2; shift ;;
    --small) small_files=$2; shift ;;
    --reuse-build) reuse_build=true ;;
    --old-packer) old_packer=$(realpath "$2"); shift ;;
    --keep) keep=true ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
  shift
done
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "--rounds needs a positive number" >&2; exit 2; }
case $scratch in /|/tmp|/tmp/|"") echo "refusing scratch directory '$scratch'" >&2; exit 2 ;; esac
scratch=$(realpath -m "$scratch")
build_dir=$(realpath -m "$build_dir")

# Both directories are emptied and removed: only ones that this script made
# (they carry its marker file) or that do not exist yet are accepted.
own_dirs .zuv-archive-bench "$build_dir" "$scratch"

payload="$scratch/payload"
out="$scratch/out"
log="$scratch/run.log"

cleanup() {
  rm -rf "$out"
  if ! $keep; then
    remove_own "$scratch"
    $reuse_build || remove_own "$build_dir"
  fi
}
trap cleanup EXIT

# ---------------------------------------------------------------- cache control
can_drop=false
if sync && { echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null; then
  can_drop=true
fi
case $cache_mode in
  auto) if $can_drop; then modes="cold warm"; else modes="warm"; fi ;;
  both) modes="cold warm" ;;
  cold|warm) modes=$cache_mode ;;
  *) echo "--cache: cold, warm, both or auto" >&2; exit 2 ;;
esac
if [[ $modes == *cold* ]] && ! $can_drop; then
  note "cannot drop the page cache here (no write access to /proc/sys/vm/drop_caches): warm only"
  modes="warm"
fi

drop_cache() {
  sync
  echo 3 >/proc/sys/vm/drop_caches
}

warm_cache() {
  cat "$installer" "$archive" >/dev/null
}

# ---------------------------------------------------------------- payload
mkdir -p "$scratch"
: >"$scratch/$marker"
if $reuse_build && [ -d "$payload/zuvinst" ] && [ -x "$build_dir/kvr-installer" ]; then
  note "reusing $payload and $build_dir"
else
  reuse_build=false
  rm -rf "$payload"
  mo=/etc/hostname
  for f in /usr/share/locale/de/LC_MESSAGES/*.mo; do
    [ -f "$f" ] && { mo=$f; break; }
  done
  note "generating the payload in $payload ..."
  python3 "$helper" payload "$payload" --random-mb "$random_mb" --text-mb "$text_mb" \
    --small "$small_files" --mo "$mo"
fi
payload_bytes=$(du -sb "$payload" | cut -f1)
payload_files=$(find "$payload" -type f | wc -l)

# ---------------------------------------------------------------- build timings
# Wall time of a command in microseconds, into the variable named by $1.
timed() {
  local var=$1 t0 t1 rc=0
  shift
  t0=${EPOCHREALTIME/./}
  "$@" || rc=$?
  t1=${EPOCHREALTIME/./}
  printf -v "$var" '%d' $((t1 - t0))
  return $rc
}

secs() { st scale "$1" 1e6; }

configure_us=""; build_a_us=""; build_b_us=""; archive_us=""; pack_us=""; link_us=""
if ! $reuse_build; then
  remove_own "$build_dir"
  mkdir -p "$build_dir"
  : >"$build_dir/$marker"
  note "configuring $build_dir ..."
  timed configure_us cmake -S "$repo" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZUV_PAYLOAD_DIR="$payload" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
  note "first full build of kvr-installer ..."
  timed build_a_us cmake --build "$build_dir" --target kvr-installer -j2 >"$log" 2>&1 ||
    { cat "$log" >&2; exit 1; }
  # A content change of one packed file: repack and write.
  echo "2021-11-23 00:00:00 sensor00.lan kvr-sensor[1000]: bench rebuild marker" \
    >>"$payload/zuvinst/text/log0.txt"
  note "rebuild after a payload change ..."
  timed build_b_us cmake --build "$build_dir" --target kvr-installer -j2 >"$log" 2>&1 ||
    { cat "$log" >&2; exit 1; }
  grep -q 'Building CXX' "$log" && note "warning: the rebuild compiled C++ sources"
  note "  first build $(secs "$build_a_us")s, rebuild $(secs "$build_b_us")s"
  note "make_archive.py alone ..."
  # From scratch, without the build's member cache.
  timed archive_us python3 "$repo/embed/make_archive.py" "$payload" \
    "$scratch/alone.tar.gz" "$scratch/alone.sha256"
  if [ -n "$old_packer" ]; then
    note "the older packer $old_packer ..."
    timed old_us bash "$old_packer" "$payload" "$scratch/old.tar.gz" "$scratch/old.sha256"
    if cmp -s "$scratch/alone.tar.gz" "$scratch/old.tar.gz"; then old_same=yes; else old_same=NO; fi
    rm -f "$scratch/old.tar.gz" "$scratch/old.sha256"
  fi
fi

# makeself packs the same tree with its defaults; its run starts the same
# install routine. A makeself build always packs from scratch.
makeself_run="$scratch/kvr-makeself.run"
note "makeself build ..."
timed makeself_us makeself --nox11 --quiet --tar-quietly "$payload/zuvinst" "$makeself_run" \
  "ZUV Trusted Lan Sensing Server" ./install/coreinstall >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
note "  makeself build $(secs "$makeself_us")s"

installer="$build_dir/kvr-installer"
archive="$build_dir/installer/kvr-installer.payload/payload.tar.gz"
if [ ! -f "$archive" ]; then
  archive=$(find "$build_dir" -path '*/kvr-installer.payload/payload.tar.gz' -print -quit)
fi
[ -x "$installer" ] && [ -f "$archive" ] || { note "no installer or archive in $build_dir"; exit 1; }
cached_us=""; noop_us=""
if [ -f "$scratch/alone.tar.gz" ]; then
  cmp -s "$archive" "$scratch/alone.tar.gz" ||
    note "warning: make_archive.py alone gave a different archive than the build"
  rm -f "$scratch/alone.tar.gz" "$scratch/alone.sha256"
  # Once more with the build's member cache, as a rebuild runs it. Nothing
  # changed since (b), but the group changed just before (b) was too new to
  # be kept then: it is compressed again (and kept), the others are hits.
  work=$(dirname "$archive")
  timed cached_us python3 "$repo/embed/make_archive.py" -c "$work/members" \
    "$payload" "$scratch/cached.tar.gz" "$scratch/cached.sha256"
  cmp -s "$archive" "$scratch/cached.tar.gz" ||
    note "warning: make_archive.py with the member cache gave a different archive than the build"
  rm -f "$scratch/cached.tar.gz" "$scratch/cached.sha256"
  # As every build runs it: the payload is unchanged, the walk is all.
  timed noop_us python3 "$repo/embed/make_archive.py" -s "$work/payload.size" -l "$work/payload.layout.h" \
    -c "$work/members" "$payload" "$archive" "$work/payload.sha256"
fi
if [ -n "$build_b_us" ]; then
  # The writer alone: copy the runtime and the unchanged archive, nothing else.
  note "write only ..."
  rm -f "$(dirname "$archive")/installer.stamp"
  timed link_us cmake --build "$build_dir" --target kvr-installer -j2 >"$log" 2>&1 ||
    { cat "$log" >&2; exit 1; }
fi
archive_bytes=$(stat -c %s "$archive")
installer_bytes=$(stat -c %s "$installer")
makeself_bytes=$(stat -c %s "$makeself_run")

# The compressor: pigz -9 on every core against gzip -9 on one, on the same
# tar stream (the archive's, decompressed once into memory's page cache).
note "pigz against gzip -9 ..."
gzip -dc "$archive" >"$scratch/archive.tar"
timed pigz_us sh -c 'pigz -n -9 <"$1" >"$2"' - "$scratch/archive.tar" "$scratch/pigz.gz"
timed gzip_us sh -c 'gzip -n -9 <"$1" >"$2"' - "$scratch/archive.tar" "$scratch/gzip.gz"
pigz_bytes=$(stat -c %s "$scratch/pigz.gz")
gzip_bytes=$(stat -c %s "$scratch/gzip.gz")
rm -f "$scratch/archive.tar" "$scratch/pigz.gz" "$scratch/gzip.gz"

# Where the archive sits: the kernel can map whole large page-cache folios
# only where virtual address and file offset agree modulo the folio size.
layout="unknown (needs readelf and nm)"
if command -v readelf >/dev/null && command -v nm >/dev/null; then
  symbols=$installer
  [ -e "$installer.debug" ] && symbols=$installer.debug  # stripped: symbols beside it
  begin=$((16#$(nm "$symbols" | awk '$3 == "zuv_payload_begin" { print $1 }')))
  while read -r type off va _ _ msz _; do
    [ "$type" = LOAD ] || continue
    if ((begin >= va && begin < va + msz)); then
      fo=$((begin - va + off))
      printf -v layout 'vaddr 0x%x, file offset 0x%x (vaddr - offset = 0x%x mod 2 MiB)' \
        "$begin" "$fo" $(((begin - fo) % 2097152))
    fi
  done < <(readelf -lW "$installer" | grep '^ *LOAD')
fi

# ---------------------------------------------------------------- the cases
fresh_out() {
  rm -rf "$out"
  mkdir -p "$out"
}

inst_check() { "$installer" --verify; }
raw_check() { "$makeself_run" --check; }
# Both unpack into a new directory below /tmp and remove it afterwards.
inst_install() { "$installer" --batch; }
raw_install() { "$makeself_run" --nox11 --noprogress --quiet; }
inst_verify() { ZUV_I18N_DIR= "$installer" --verify; }
raw_verify() { cat "$archive" | sha256sum -b; }
inst_unpack_nv() { ZUV_I18N_DIR= "$installer" --unpack "$out" --noverify; }
raw_unpack_nv() { cat "$archive" | tar xz -C "$out"; }
inst_unpack() { ZUV_I18N_DIR= "$installer" --unpack "$out"; }
raw_unpack() { cat "$archive" | sha256sum -b && cat "$archive" | tar xz -C "$out"; }
# The first process alone extracts the catalogues; the second run is told to
# skip verification and stops at once.
inst_i18n() { "$installer" --verify --noverify; }
raw_i18n() { cat "$archive" | tar xz -C "$out" zuvinst/i18n --strip-components=2; }

cases="check install verify unpack_nv unpack i18n"
declare -A label=(
  [check]="default --verify"
  [install]="default --batch install"
  [verify]="--verify"
  [unpack_nv]="--unpack DIR --noverify"
  [unpack]="--unpack DIR (verify+unpack)"
  [i18n]="translation pass"
)
declare -A raw_label=(
  [check]="makeself --check"
  [install]="makeself run"
  [verify]="cat | sha256sum -b"
  [unpack_nv]="cat | tar xz"
  [unpack]="sha256sum, then tar xz"
  [i18n]="cat | tar xz zuvinst/i18n"
)
# Largest ratio installer/other side per case; empty: no target.
declare -A target=([check]=0.25 [install]=0.45 [verify]=1.03 [unpack_nv]=1.03 [unpack]=1.03 [i18n]=)
declare -A samples=() cpu=()

# run_one MODE KEY KIND: one timed run of the installer ("inst") or raw ("raw") side.
run_one() {
  local mode=$1 key=$2 kind=$3 us
  fresh_out
  if [ "$mode" = cold ]; then drop_cache; else warm_cache; fi
  # `times` in the subshell: its children's user and system time, which
  # includes every descendant that was waited for (tar's gzip, the second run).
  (cd /tmp && timed us "${kind}_${key}" >/dev/null 2>"$log" && { echo "$us"; times; } >"$scratch/us") || {
    note "$kind $key failed:"; cat "$log" >&2; exit 1; }
  samples[$mode,$key,$kind]+=" $(sed -n 1p "$scratch/us")"
  cpu[$mode,$key,$kind]+=" $(sed -n '2,3p' "$scratch/us" | st cputime)"
}

# shellcheck disable=SC2086  # the samples are split on purpose
median() { st median $1; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for mode in $modes; do
  for ((r = 1; r <= rounds; r++)); do
    note "timing: $mode round $r/$rounds"
    for key in $cases; do
      # Alternate the order so that a trend in the machine's load hits both sides.
      if ((r % 2)); then
        run_one "$mode" "$key" inst; run_one "$mode" "$key" raw
      else
        run_one "$mode" "$key" raw; run_one "$mode" "$key" inst
      fi
    done
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# ---------------------------------------------------------------- peak memory
# VmHWM of the installer process itself at its exit (bench_helper.py peakrss);
# GNU time's %M is wait4's ru_maxrss, the largest of the process and its
# waited-for descendants, shown as a cross-check.
declare -A hwm=() with_children=()
peak() {
  local key=$1 line
  shift
  fresh_out
  warm_cache
  line=$(cd /tmp && python3 "$helper" peakrss -- "$@" 2>"$log" | tail -n 1)
  [[ $line =~ hwm_kb=([0-9-]+).*rc=0 ]] || { note "peakrss $key failed: $line"; cat "$log" >&2; exit 1; }
  hwm[$key]=${BASH_REMATCH[1]}
  if [ -x /usr/bin/time ]; then
    fresh_out
    (cd /tmp && /usr/bin/time -o "$scratch/time" -f %M "$@" >/dev/null 2>"$log")
    with_children[$key]=$(tail -n 1 "$scratch/time")
  fi
}
note "measuring peak memory ..."
peak verify env ZUV_I18N_DIR= "$installer" --verify
peak unpack_nv env ZUV_I18N_DIR= "$installer" --unpack "$out" --noverify
peak unpack env ZUV_I18N_DIR= "$installer" --unpack "$out"
peak install env ZUV_I18N_DIR= "$installer" --batch
peak i18n "$installer" --verify --noverify
peak raw_sha256sum sha256sum -b "$archive"
tool_sha=${hwm[raw_sha256sum]}
fresh_out
tool_tar=$(python3 "$helper" peakrss -- tar xzf "$archive" -C "$out" | sed -n 's/.*hwm_kb=\([0-9]*\).*/\1/p')
rm -rf "$out"

# ---------------------------------------------------------------- report
mb() { st scale "$1" 1048576 1; }
kmb() { st scale "$1" 1024 1; }

echo
echo "=== Installer archive handling benchmark ==="
echo "payload:   $(mb "$payload_bytes") MB in $payload_files files ($random_mb MB random, $text_mb MB text, $small_files small files)"
echo "archive:   $(mb "$archive_bytes") MB ($archive)"
echo "installer: $(mb "$installer_bytes") MB ($installer), $(mb $((installer_bytes - archive_bytes))) MB beyond its archive ($(st ratio "$installer_bytes" "$archive_bytes") x the archive)"
echo "makeself:  $(mb "$makeself_bytes") MB ($makeself_run)"
echo "layout:    archive at $layout"
echo "machine:   $(nproc) cores; load average $load_before before timing, $load_after after"
echo "rounds:    $rounds per case, median wall time; installer and raw pipe alternate"
if [[ $modes == *cold* ]]; then
  echo "cache:     cold = page cache dropped (sync; echo 3 > /proc/sys/vm/drop_caches) before every run;"
  [[ $modes == *warm* ]] && echo "           warm = installer and archive read once before every run"
else
  echo "cache:     the page cache cannot be dropped here; installer and archive read once before every run (warm)"
fi
echo
printf '%-30s %-5s %10s %10s  %-26s %7s  %s\n' "case" "cache" "installer" "other" "other side" "ratio" "target"
all_pass=true
for mode in $modes; do
  for key in $cases; do
    ti=$(median "${samples[$mode,$key,inst]}")
    tr_=$(median "${samples[$mode,$key,raw]}")
    ratio=$(st ratio "$ti" "$tr_")
    if [ -n "${target[$key]}" ]; then
      if st atmost "$ratio" "${target[$key]}"; then
        verdict="<= ${target[$key]}  PASS"
      else
        verdict="<= ${target[$key]}  FAIL"; all_pass=false
      fi
    else
      verdict="(no target)"
    fi
    printf '%-30s %-5s %9ss %9ss  %-26s %7s  %s\n' "${label[$key]}" "$mode" "$(secs "$ti")" \
      "$(secs "$tr_")" "${raw_label[$key]}" "$ratio" "$verdict"
  done
done
echo
echo "floors that the tools set (raw pipes against makeself, the medians above):"
for mode in $modes; do
  floor() { st ratio "$(median "${samples[$mode,$1,raw]}")" "$(median "${samples[$mode,$2,raw]}")"; }
  printf '  %-5s default --verify cannot beat cat | sha256sum -b:          %s x makeself --check\n' \
    "$mode" "$(floor verify check)"
  printf '  %-5s default --batch cannot beat sha256sum, then tar xz:       %s x makeself run\n' \
    "$mode" "$(floor unpack install)"
done
echo
echo "CPU time (user+sys of all processes involved, median; less sensitive to the machine's load):"
printf '%-30s %-5s %10s %10s  %7s\n' "case" "cache" "installer" "raw" "ratio"
for mode in $modes; do
  for key in $cases; do
    ci=$(median "${cpu[$mode,$key,inst]}")
    cr=$(median "${cpu[$mode,$key,raw]}")
    printf '%-30s %-5s %9ss %9ss  %7s\n' "${label[$key]}" "$mode" "$(secs "$ci")" "$(secs "$cr")" \
      "$(st ratio "$ci" "$cr")"
  done
done
echo
echo "per-run wall times (s, in run order):"
for mode in $modes; do
  for key in $cases; do
    for kind in inst raw; do
      printf '  %-5s %-10s %-4s' "$mode" "$key" "$kind"
      for us in ${samples[$mode,$key,$kind]}; do printf ' %s' "$(secs "$us")"; done
      echo
    done
  done
done

echo
echo "peak memory (VmHWM of the installer process itself, read at its exit; warm cache):"
printf '%-30s %12s %18s  %s\n' "case" "installer" "incl. children" "target"
for key in verify unpack_nv unpack install i18n; do
  kids="-"
  [ -n "${with_children[$key]:-}" ] && kids="$(kmb "${with_children[$key]}") MB"
  if [ "$key" = i18n ]; then
    verdict="(first process; no target)"
  elif ((hwm[$key] <= rss_target_mb * 1024)); then
    verdict="<= $rss_target_mb MB  PASS"
  else
    verdict="<= $rss_target_mb MB  FAIL"; all_pass=false
  fi
  name=${label[$key]}
  [ "$key" = install ] && name="--batch install (working run)"
  printf '%-30s %9s MB %15s  %s\n' "$name" "$(kmb "${hwm[$key]}")" "$kids" "$verdict"
done
echo "raw tools for comparison: sha256sum $(kmb "$tool_sha") MB, tar $(kmb "$tool_tar") MB (VmHWM)"

echo
echo "build (cmake --build -j2, RelWithDebInfo, while the machine's load is as above):"
if [ -n "$build_a_us" ]; then
  printf '  %-52s %9ss\n' "configure" "$(secs "$configure_us")"
  printf '  %-52s %9ss\n' "(a) first full build of kvr-installer" "$(secs "$build_a_us")"
  printf '  %-52s %9ss\n' "(b) rebuild after a payload change (no compiling)" "$(secs "$build_b_us")"
  pct() { st ratio "$((100 * $1))" "$2" 0; }
  printf '  %-52s %9ss  (%s %% of (a), %s %% of (b))\n' "make_archive.py alone, no member cache" \
    "$(secs "$archive_us")" "$(pct "$archive_us" "$build_a_us")" "$(pct "$archive_us" "$build_b_us")"
  if [ -n "$old_packer" ]; then
    printf '  %-52s %9ss  ratio new / old %s, same bytes: %s\n' "the older packer (${old_packer##*/}), same payload" \
      "$(secs "$old_us")" "$(st ratio "$archive_us" "$old_us")" "$old_same"
  fi
  printf '  %-52s %9ss  (%s %% of (b))\n' "make_archive.py again, with the build's member cache" \
    "$(secs "$cached_us")" "$(pct "$cached_us" "$build_b_us")"
  printf '  %-52s %9ss\n' "make_archive.py on the unchanged payload (every build)" "$(secs "$noop_us")"
  printf '  %-52s %9ss\n' "write the installer (archive unchanged)" "$(secs "$link_us")"
  ratio=$(st ratio "$build_b_us" "$makeself_us")
  if st atmost "$ratio" "$rebuild_target"; then
    verdict="<= $rebuild_target  PASS"
  else
    verdict="<= $rebuild_target  FAIL"; all_pass=false
  fi
  printf '  %-52s %9ss  ratio (b) / makeself %s  %s\n' "makeself build of the same tree (gzip -9, MD5, CRC)" \
    "$(secs "$makeself_us")" "$ratio" "$verdict"
else
  echo "  skipped (--reuse-build); makeself build $(secs "$makeself_us")s"
fi
size_ratio=$(st ratio "$pigz_bytes" "$gzip_bytes" 4)
if st atmost "$size_ratio" 1.02; then verdict="<= 1.02  PASS"; else
  verdict="<= 1.02  FAIL"; all_pass=false; fi
printf '  %-52s %9ss  %s bytes\n' "pigz -n -9 on $(nproc) cores, the archive's tar stream" "$(secs "$pigz_us")" "$pigz_bytes"
printf '  %-52s %9ss  %s bytes\n' "gzip -n -9, the same stream" "$(secs "$gzip_us")" "$gzip_bytes"
printf '  %-52s %9s   time %s, size %s  %s\n' "pigz / gzip" "" \
  "$(st ratio "$pigz_us" "$gzip_us")" "$size_ratio" "$verdict"
echo
if $all_pass; then echo "all targets met"; else echo "some targets missed (FAIL above)"; fi
