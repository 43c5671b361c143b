#!/bin/bash
# elevation-bench.sh - what elevation costs: a --batch install through sudo
# by an unprivileged account against the same install run by root directly.
#
#   bench/elevation-bench.sh [--rounds N] [INSTALLER]
#
# INSTALLER defaults to build/kvr-installer; for the figure of record use the
# benchmark's 210 MB installer (bench/archive-bench.sh --keep leaves it in
# build-bench-payload/). Through sudo, the elevated run verifies and unpacks
# its own copy of the archive in a directory only root can change, so the
# install costs about one more verification and unpacking than as root.
# Needs root (it makes a throw-away account and a sudo rule, both removed on
# every way out). Prints the median wall times and their ratio.
set -euo pipefail

rounds=5
if [ "${1:-}" = --rounds ]; then rounds=$2; shift 2; fi
repo=$(cd "$(dirname "$0")/.." && pwd)
installer=$(realpath "${1:-$repo/build/kvr-installer}")
[ "$(id -u)" = 0 ] || { echo "${0##*/}: needs root" >&2; exit 2; }
[ -x "$installer" ] || { echo "${0##*/}: no installer at $installer" >&2; exit 2; }

work=$(mktemp -d /tmp/zuv-elevation-bench.XXXXXX)
account=zuvbench$$
rule=/etc/sudoers.d/zuv-bench-$account
cleanup() {
  rm -f "$rule"
  userdel "$account" 2>/dev/null || true
  groupdel "$account" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

chmod 755 "$work"
install -m 755 "$installer" "$work/installer"
useradd -U -M -d "$work/home" -s /bin/sh "$account"
mkdir "$work/home" && chown "$account:" "$work/home"
printf '%s ALL=(root) NOPASSWD:SETENV: %s\n' "$account" "$work/installer" >"$work/rule"
install -m 440 "$work/rule" "$rule"

# micros COMMAND...: the wall time of one run, in microseconds.
micros() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>"$work/err" </dev/null || { cat "$work/err" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

as_root=() through_sudo=()
for ((i = 0; i < rounds; i++)); do
  rm -rf "$work/product"
  as_root+=("$(micros "$work/installer" --batch --dir "$work/product")")
  rm -rf "$work/product"
  through_sudo+=("$(micros runuser -u "$account" -- "$work/installer" --batch --dir "$work/product")")
done
root_us=$(median "${as_root[*]}")
sudo_us=$(median "${through_sudo[*]}")
echo "installer: $installer ($(du -m "$installer" | cut -f1) MB), $rounds rounds, median wall time"
printf '%-40s %9.3fs\n' "--batch as root" "$(awk -v u="$root_us" 'BEGIN { print u / 1e6 }')"
printf '%-40s %9.3fs\n' "--batch through sudo (elevated run)" "$(awk -v u="$sudo_us" 'BEGIN { print u / 1e6 }')"
printf '%-40s %9.3f\n' "ratio" "$(awk -v a="$sudo_us" -v b="$root_us" 'BEGIN { print a / b }')"
