#!/bin/bash
# make-archive.sh - packs a payload directory into the installer's archive.
#
# The archive is a gzip-compressed tar of the payload directory's top-level
# entries, made reproducible: names without "./" in byte order, numeric owner
# and group 0, one fixed modification time, no group/other write bits, and a
# gzip header without file name and time stamp. Compression runs on every
# core with pigz when it is installed, else with gzip -9; pigz gives the same
# bytes whatever the number of cores.
#
# When the payload has a single top-level directory with an "i18n"
# subdirectory (the message catalogues), the archive begins with a gzip member
# of its own that holds that directory's entry and the catalogues, as a tar
# stream without end blocks; a second member holds everything else. Together
# they are one ordinary gzip-compressed tar, and the first member alone is a
# complete small one: the installer feeds just that to tar to get its
# catalogues. With -l the layout file receives the first member's length (0
# when there is no such member) as a C preprocessor definition:
#   #define ZUV_PAYLOAD_CATALOGUE_BYTES <n>
#
# The digest file receives the
# archive's SHA-256 as 32 raw bytes. With -s a size file receives the space
# the unpacked archive takes, as 8 raw bytes, least significant first: every
# regular file's size rounded up to 4 KiB and 4 KiB for every other member
# (directory, link), the allocation unit of the file systems that temporary
# directories usually live on (ext4, xfs, tmpfs). With -d a Makefile-syntax depfile lists
# every path below the payload directory (directories too, so that added,
# removed or renamed entries change a listed mtime), letting the build rerun
# this step whenever anything in the payload changes.
#
# Outputs are written under temporary names and renamed into place, so an
# interrupted run never leaves a truncated archive that looks up to date.

set -euo pipefail

prog=${0##*/}
mtime=1637665482
depfile=
sizefile=
layout=

usage() {
    cat <<EOF
Usage: $prog [-t EPOCH] [-d DEPFILE] [-s SIZEFILE] [-l LAYOUT] PAYLOAD_DIR ARCHIVE DIGEST

Packs the top-level entries of PAYLOAD_DIR into the gzip-compressed tar
ARCHIVE and writes its SHA-256 digest as 32 raw bytes to DIGEST.

  -t EPOCH    modification time of every member, seconds since the epoch
              (default $mtime)
  -d DEPFILE  also write a Makefile-syntax dependency file for ARCHIVE
  -s SIZEFILE also write the unpacked size (8 bytes, little-endian)
  -l LAYOUT   also write the length of the leading catalogue member as
              "#define ZUV_PAYLOAD_CATALOGUE_BYTES <n>"
  -h          show this help
EOF
}

die() {
    echo "$prog: $*" >&2
    exit 1
}

while getopts 't:d:s:l:h' opt; do
    case $opt in
        t) mtime=$OPTARG ;;
        d) depfile=$OPTARG ;;
        s) sizefile=$OPTARG ;;
        l) layout=$OPTARG ;;
        h) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -ne 3 ]; then
    usage >&2
    exit 2
fi
payload=$1
archive=$2
digest=$3

[[ $mtime =~ ^[0-9]+$ ]] || die "invalid modification time '$mtime'"
[ -d "$payload" ] || die "payload directory '$payload' does not exist or is no directory"
if [ ! -r "$payload" ] || [ ! -x "$payload" ]; then
    die "payload directory '$payload' is not readable"
fi
tar --version 2>/dev/null | grep -q 'GNU tar' || die "GNU tar is required"

tmp_archive="$archive.tmp.$$"
tmp_digest="$digest.tmp.$$"
tmp_depfile="${depfile:+$depfile.tmp.$$}"
tmp_sizefile="${sizefile:+$sizefile.tmp.$$}"
tmp_layout="${layout:+$layout.tmp.$$}"
tmp_catalogues="$archive.catalogues.tmp.$$"
cleanup() {
    rm -f -- "$tmp_archive" "$tmp_digest" "$tmp_catalogues" ${tmp_depfile:+"$tmp_depfile"} \
        ${tmp_sizefile:+"$tmp_sizefile"} ${tmp_layout:+"$tmp_layout"}
}
trap cleanup EXIT

# The installer accepts exactly one top-level entry; other layouts are still
# packed (tests build such installers on purpose) but get a warning.
count=$(find "$payload" -mindepth 1 -maxdepth 1 -printf '.' | wc -c)
if [ "$count" -eq 0 ]; then
    die "payload directory '$payload' is empty"
elif [ "$count" -ne 1 ]; then
    echo "$prog: warning: '$payload' has $count top-level entries; the installer unpacks exactly one" >&2
fi

if command -v pigz >/dev/null; then
    compress=(pigz -n -9)
else
    compress=(gzip -n -9)
fi

# pack [TAR OPTIONS...]: a tar stream of the names that follow in the
# (NUL-separated) lists given as options, to standard output. The names reach
# tar verbatim, so blanks, newlines and leading dashes are no problem.
pack() {
    LC_ALL=C tar -C "$payload" --create --file=- --format=gnu \
        --sort=name --numeric-owner --owner=0 --group=0 \
        --mtime="@$mtime" --mode=go-w \
        --null --verbatim-files-from "$@"
}

top=
if [ "$count" -eq 1 ]; then
    top=$(find "$payload" -mindepth 1 -maxdepth 1 -printf '%P')
fi
catalogue_bytes=0
if [ -n "$top" ] && [ -d "$payload/$top" ] && [ ! -L "$payload/$top" ] &&
    [ -d "$payload/$top/i18n" ] && [ ! -L "$payload/$top/i18n" ]; then
    # First member: the directory's entry and its i18n subtree. With records
    # of one block the stream ends in exactly two zero blocks, which go.
    pack --blocking-factor=1 --no-recursion --files-from=<(printf '%s\0' "$top") \
        --recursion --files-from=<(printf '%s/i18n\0' "$top") >"$tmp_catalogues"
    [ "$(tail -c 1024 -- "$tmp_catalogues" | tr -d '\0' | wc -c)" -eq 0 ] ||
        die "the catalogue stream does not end in two zero blocks"
    head -c -1024 -- "$tmp_catalogues" | "${compress[@]}" >"$tmp_archive"
    catalogue_bytes=$(stat -c %s -- "$tmp_archive")
    # Second member: the directory's other entries, in name order.
    find "$payload/$top" -mindepth 1 -maxdepth 1 ! -name i18n -printf '%f\0' | LC_ALL=C sort -z |
        while IFS= read -r -d '' entry; do printf '%s/%s\0' "$top" "$entry"; done |
        pack --files-from=- | "${compress[@]}" >>"$tmp_archive"
else
    find "$payload" -mindepth 1 -maxdepth 1 -printf '%P\0' | LC_ALL=C sort -z |
        pack --files-from=- | "${compress[@]}" >"$tmp_archive"
fi

hex=$(sha256sum -b <"$tmp_archive")
hex=${hex%% *}
[[ $hex =~ ^[0-9a-f]{64}$ ]] || die "unexpected output of sha256sum: '$hex'"
# The format holds only \xHH escapes made from checked hex digits; printf
# '\xHH' is a bash builtin feature that POSIX printf lacks.
escapes=
for ((i = 0; i < 64; i += 2)); do
    escapes+="\\x${hex:i:2}"
done
# shellcheck disable=SC2059
printf "$escapes" >"$tmp_digest"
[ "$(wc -c <"$tmp_digest")" -eq 32 ] || die "digest file has the wrong size"

if [ -n "$sizefile" ]; then
    size=$(find "$payload" -mindepth 1 -printf '%y %s\n' |
        awk '{ n += ($1 == "f") ? int(($2 + 4095) / 4096) * 4096 : 4096 } END { printf "%d\n", n }')
    [[ $size =~ ^[0-9]+$ ]] || die "cannot compute the unpacked size"
    escapes=
    for ((i = 0; i < 8; i++)); do
        printf -v escapes '%s\\x%02x' "$escapes" $(((size >> (8 * i)) & 255))
    done
    # shellcheck disable=SC2059
    printf "$escapes" >"$tmp_sizefile"
    [ "$(wc -c <"$tmp_sizefile")" -eq 8 ] || die "size file has the wrong size"
fi

if [ -n "$depfile" ]; then
    # Make-style escaping: backslash before blanks and '#', '$' doubled. It is
    # done in place: a command substitution per path costs a process each.
    escaped=
    escape() {
        escaped=${1// /\\ }
        escaped=${escaped//#/\\#}
        escaped=${escaped//\$/\$\$}
    }
    {
        escape "$archive"
        printf '%s:' "$escaped"
        while IFS= read -r -d '' path; do
            [[ $path != *[$'\n\t\\']* ]] ||
                die "cannot list a name with a line break, tab or backslash in the depfile: '$path'"
            escape "$path"
            printf ' \\\n  %s' "$escaped"
        done < <(find "$payload" -printf '%p\0' | LC_ALL=C sort -z)
        printf '\n'
    } >"$tmp_depfile"
fi

if [ -n "$layout" ]; then
    printf '#define ZUV_PAYLOAD_CATALOGUE_BYTES %s\n' "$catalogue_bytes" >"$tmp_layout"
fi

mv -f -- "$tmp_archive" "$archive"
mv -f -- "$tmp_digest" "$digest"
if [ -n "$sizefile" ]; then
    mv -f -- "$tmp_sizefile" "$sizefile"
fi
if [ -n "$layout" ]; then
    mv -f -- "$tmp_layout" "$layout"
fi
if [ -n "$depfile" ]; then
    mv -f -- "$tmp_depfile" "$depfile"
fi
