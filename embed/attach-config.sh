#!/bin/bash
# attach-config.sh - attaches a configuration file to a finished installer.
#
# The configuration becomes the contents of the ELF section "zuv", a section
# that is not loaded into memory; the installer finds it through libelf and
# reports its size with --info. An existing "zuv" section is replaced. The
# result is written under a temporary name, checked and then renamed, so the
# output is never left half written; OUTPUT may name INSTALLER itself.

set -euo pipefail

prog=${0##*/}

usage() {
    cat <<EOF
Usage: $prog INSTALLER CONFIG OUTPUT

Writes OUTPUT: a copy of the installer executable INSTALLER that carries the
file CONFIG as its attached configuration (ELF section "zuv").
OUTPUT may be INSTALLER itself.
EOF
}

die() {
    echo "$prog: $*" >&2
    exit 1
}

case ${1:-} in
    -h|--help) usage; exit 0 ;;
esac
if [ $# -ne 3 ]; then
    usage >&2
    exit 2
fi
installer=$1
config=$2
output=$3

for tool in objcopy readelf; do
    command -v "$tool" >/dev/null || die "'$tool' (binutils) is required"
done
if [ ! -f "$installer" ] || [ ! -r "$installer" ]; then
    die "'$installer' is not a readable file"
fi
[ "$(head -c 4 -- "$installer" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] ||
    die "'$installer' is not an ELF executable"
if [ ! -f "$config" ] || [ ! -r "$config" ]; then
    die "'$config' is not a readable file"
fi
size=$(wc -c <"$config")
[ "$size" -gt 0 ] || die "'$config' is empty; there is nothing to attach"
[ ! -d "$output" ] || die "'$output' is a directory"
outdir=$(dirname -- "$output")
if [ ! -d "$outdir" ] || [ ! -w "$outdir" ]; then
    die "cannot write into the directory '$outdir'"
fi

tmp=$(mktemp "$outdir/.${output##*/}.XXXXXX")
trap 'rm -f -- "$tmp"' EXIT

objcopy --remove-section=zuv \
    --add-section zuv="$config" --set-section-flags zuv=noload,readonly \
    "$installer" "$tmp" || die "objcopy could not attach '$config' to '$installer'"

# readelf -S -W: "[Nr] Name Type Address Off Size ..."; the name must match exactly.
found=$(readelf -S -W "$tmp" | sed -n 's/^ *\[ *[0-9]*\] \(.*\)$/\1/p' |
    awk '$1 == "zuv" { print $2 " " $5 }')
if [[ ! $found =~ ^PROGBITS\ ([0-9a-f]+)$ ]] || [ $((16#${BASH_REMATCH[1]})) -ne "$size" ]; then
    die "the written section \"zuv\" does not hold the $size bytes of '$config'"
fi

chmod --reference="$installer" -- "$tmp"
mv -f -- "$tmp" "$output"
trap - EXIT
