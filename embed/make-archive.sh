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
# The archive is a series of gzip members, each the compressed tar stream of
# a group of consecutive entries without the end blocks, and a last member
# with the end blocks: together one ordinary gzip-compressed tar. When the
# payload has a single top-level directory with an "i18n" subdirectory (the
# message catalogues), the first member holds that directory's entry and the
# catalogues, so that this member alone is a complete small archive: the
# installer feeds just that to tar to get its catalogues. With -l the layout
# file receives the first member's length (0 when there is no such member)
# as a C preprocessor definition:
#   #define ZUV_PAYLOAD_CATALOGUE_BYTES <n>
# With -c the members are kept in a cache directory, and a member whose tar
# stream did not change is taken from there instead of being compressed
# again; the archive is the same with or without the cache.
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
here=$(cd "$(dirname "$0")" && pwd)
mtime=1637665482
depfile=
sizefile=
layout=
cache=

usage() {
    cat <<EOF
Usage: $prog [-t EPOCH] [-d DEPFILE] [-s SIZEFILE] [-l LAYOUT] [-c CACHE] PAYLOAD_DIR ARCHIVE DIGEST

Packs the top-level entries of PAYLOAD_DIR into the gzip-compressed tar
ARCHIVE and writes its SHA-256 digest as 32 raw bytes to DIGEST.

  -t EPOCH    modification time of every member, seconds since the epoch
              (default $mtime)
  -d DEPFILE  also write a Makefile-syntax dependency file for ARCHIVE
  -s SIZEFILE also write the unpacked size (8 bytes, little-endian)
  -l LAYOUT   also write the length of the leading catalogue member as
              "#define ZUV_PAYLOAD_CATALOGUE_BYTES <n>"
  -c CACHE    keep the compressed members in the directory CACHE and reuse
              those whose content did not change
  -h          show this help
EOF
}

die() {
    echo "$prog: $*" >&2
    exit 1
}

while getopts 't:d:s:l:c:h' opt; do
    case $opt in
        t) mtime=$OPTARG ;;
        d) depfile=$OPTARG ;;
        s) sizefile=$OPTARG ;;
        l) layout=$OPTARG ;;
        c) cache=$OPTARG ;;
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
parts="$archive.parts.tmp.$$"
cleanup() {
    # Members still being made, after a failure or a signal: each job is a
    # process group of its own (compress_all), stopped with all its tools.
    local job
    for job in $(jobs -p); do kill -- "-$job" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -f -- "$tmp_archive" "$tmp_digest" ${tmp_depfile:+"$tmp_depfile"} \
        ${tmp_sizefile:+"$tmp_sizefile"} ${tmp_layout:+"$tmp_layout"}
    rm -rf -- "$parts"
    if [ -n "$cache" ]; then
        rm -f -- "$cache"/*.tmp.$$
    fi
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
odd=$(find "$payload" -name $'*\001*' -print -quit)
[ -z "$odd" ] || die "cannot pack a name that holds the byte 0x01: '$odd'"

if command -v pigz >/dev/null; then
    compress=(pigz -n -9)
else
    compress=(gzip -n -9)
fi
# A cached member is only valid for the same tools and options.
salt="members 2; $("${compress[0]}" --version 2>&1 | sed -n 1p) ${compress[*]}; $(tar --version | sed -n 1p); mtime $mtime"

top=
if [ "$count" -eq 1 ]; then
    top=$(find "$payload" -mindepth 1 -maxdepth 1 -printf '%P')
fi
catalogues=
if [ -n "$top" ] && [ -d "$payload/$top" ] && [ ! -L "$payload/$top" ] &&
    [ -d "$payload/$top/i18n" ] && [ ! -L "$payload/$top/i18n" ]; then
    catalogues=$top
fi

mkdir -p -- "$parts"
started=$(date +%s)
# Every entry as "TYPE SIZE INODE DEVICE CTIME MODE PATH", NUL-terminated, in
# depth-first name order: with '/' mapped below every other byte, that is
# plain byte order.
find "$payload" -mindepth 1 -printf '%y %s %i %D %C@ %m %P\0' | tr '/' '\001' |
    LC_ALL=C sort -z -t ' ' -k 7 | tr '\001' '/' >"$parts/entries"

# The groups of the entries (archive-groups.awk): each becomes a tar stream
# without end blocks and a gzip member of its own.
LC_ALL=C awk -v RS='\0' -v catalogues="$catalogues" -v dir="$parts" -v salt="$salt" \
    -f "$here/archive-groups.awk" "$parts/entries"
touch -- "$parts/groups"

# tar_create ARCHIVE NAMES: the tar stream of the entries listed in NUL-
# separated NAMES. Hard links are stored as files of their own, so that the
# blocks of an entry never depend on the other entries of the stream: the
# stream of a group is the same whether it is made alone or cut from the
# whole stream.
tar_create() {
    LC_ALL=C tar -C "$payload" --create --file="$1" --format=gnu --hard-dereference \
        --no-recursion --numeric-owner --owner=0 --group=0 \
        --mtime="@$mtime" --mode=go-w \
        --null --verbatim-files-from --files-from="$2"
}

# stream_end ARCHIVE: the number of the block where the blocks that end the
# archive begin, as tar itself lists it.
stream_end() {
    local end
    end=$(LC_ALL=C tar --list --block-number --file="$1" | tail -n 1)
    [[ $end =~ ^block\ ([0-9]+):\ \*\*\ Block\ of\ NULs\ \*\*$ ]] ||
        die "cannot find the end of the tar stream '$1': '$end'"
    echo "${BASH_REMATCH[1]}"
}

# whole_stream: the tar stream of all entries at once, and where each
# group's blocks lie in it (piece_start, piece_length in bytes). Cheaper
# than a stream per group when most groups are to be compressed.
declare -A piece_start=() piece_length=()
whole_stream() {
    local group start length
    for group in "${groups[@]}"; do cat -- "$parts/$group.names"; done >"$parts/names"
    tar_create "$parts/whole.tar" "$parts/names"
    # One line per entry (names with line breaks are listed escaped), then
    # the end; each entry's first block, with a long name's extra header.
    while read -r group start length; do
        piece_start[$group]=$start
        piece_length[$group]=$length
    done < <(LC_ALL=C tar --list --block-number --file="$parts/whole.tar" |
        LC_ALL=C awk -v list="$parts/groups" '
            BEGIN {
                while ((getline line < list) > 0) {
                    split(line, f, " "); groups++; name[groups] = f[1]; count[groups] = f[3]
                }
            }
            /^block [0-9]+: / { split($0, f, /[ :]/); block[++n] = f[2]; last = $0 }
            END {
                if (last !~ /: \*\* Block of NULs \*\*$/) exit 1
                first = 1
                for (g = 1; g <= groups; g++) {
                    next_first = first + count[g]
                    if (next_first > n) exit 1
                    print name[g], block[first] * 512, (block[next_first] - block[first]) * 512
                    first = next_first
                }
                if (first != n) exit 1
            }')
    [ ${#piece_start[@]} -eq ${#groups[@]} ] || die "cannot find the groups in the whole tar stream"
}

# member GROUP OUTPUT: the gzip member of a group, cut from the whole stream
# when there is one, else from a stream of its own without the end blocks;
# for the group "end", of the two zero blocks that end an archive.
member() {
    local stream="$parts/$1.tar"
    if [ "$1" = end ]; then
        head -c 1024 /dev/zero | "${compress[@]}" >"$2"
    elif [ -n "${piece_start[$1]:-}" ]; then
        dd if="$parts/whole.tar" bs=1M iflag=skip_bytes,count_bytes status=none \
            skip="${piece_start[$1]}" count="${piece_length[$1]}" | "${compress[@]}" >"$2"
    else
        tar_create "$stream" "$parts/$1.names"
        head -c $(($(stream_end "$stream") * 512)) -- "$stream" | "${compress[@]}" >"$2"
        rm -f -- "$stream"
    fi
}

# The members one after the other are a single gzip stream of the whole tar
# archive. With -c a member is taken from the cache when its group's
# manifest is unchanged; the cache keeps the members of this run only. A
# group with a change in the last seconds is not kept: a further change
# within the file system's timestamp resolution would go unseen.
groups=()
newest=()
group_bytes=()
total_bytes=0
while read -r group time _ bytes; do
    groups+=("$group")
    newest+=("${time%.*}")
    group_bytes+=("$bytes")
    total_bytes=$((total_bytes + bytes))
done <"$parts/groups"
# compress_all GROUP OUTPUT...: the members of these groups, made as many at
# a time as there are cores (each pigz uses them all, but the small groups
# and the ends of big ones leave cores idle).
compress_all() {
    local cores pids=()
    cores=$(nproc 2>/dev/null) || cores=1
    while [ $# -gt 0 ]; do
        if [ ${#pids[@]} -ge "$cores" ]; then
            wait "${pids[0]}" || exit 1
            pids=("${pids[@]:1}")
        fi
        # Job control gives the job a process group of its own.
        set -m
        member "$1" "$2" &
        pids+=($!)
        set +m
        shift 2
    done
    for pid in "${pids[@]}"; do wait "$pid" || exit 1; done
}

members=()
todo=()
if [ -n "$cache" ]; then
    mkdir -p -- "$cache"
    declare -A keep=()
    manifests=()
    for group in "${groups[@]}"; do manifests+=("$parts/$group.manifest"); done
    mapfile -t sums < <(if [ ${#manifests[@]} -gt 0 ]; then sha256sum -b -- "${manifests[@]}"; fi)
    [ ${#sums[@]} -eq ${#groups[@]} ] || die "cannot compute the digests of the group manifests"
    fresh=()
    missing_bytes=0
    for i in "${!groups[@]}"; do
        key=${sums[i]#\\}
        key=${key%% *}
        [[ $key =~ ^[0-9a-f]{64}$ ]] || die "unexpected output of sha256sum: '${sums[i]}'"
        cached="$cache/$key.gz"
        if [ -f "$cached" ]; then
            members+=("$cached")
            keep[$cached]=1
            continue
        fi
        missing_bytes=$((missing_bytes + group_bytes[i]))
        if [ $((started - newest[i])) -ge 2 ]; then
            todo+=("${groups[i]}" "$cached.tmp.$$")
            fresh+=("$cached")
            members+=("$cached")
            keep[$cached]=1
        else
            todo+=("${groups[i]}" "$parts/${groups[i]}.gz")
            members+=("$parts/${groups[i]}.gz")
        fi
    done
    if [ $((2 * missing_bytes)) -gt "$total_bytes" ]; then whole_stream; fi
    compress_all "${todo[@]}" end "$parts/end.gz"
    for cached in "${fresh[@]}"; do mv -f -- "$cached.tmp.$$" "$cached"; done
    for cached in "$cache"/*.gz; do
        [ -e "$cached" ] && [ -z "${keep[$cached]:-}" ] && rm -f -- "$cached"
    done
else
    for group in "${groups[@]}"; do
        todo+=("$group" "$parts/$group.gz")
        members+=("$parts/$group.gz")
    done
    whole_stream
    compress_all "${todo[@]}" end "$parts/end.gz"
fi
members+=("$parts/end.gz")
cat -- "${members[@]}" >"$tmp_archive"
catalogue_bytes=0
if [ "${groups[0]:-}" = 0 ]; then
    catalogue_bytes=$(stat -c %s -- "${members[0]}")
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
    size=$(LC_ALL=C awk -v RS='\0' '
        { split($0, f, " "); n += (f[1] == "f") ? int((f[2] + 4095) / 4096) * 4096 : 4096 }
        END { printf "%d\n", n }' "$parts/entries")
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
    find "$payload" -printf '%p\0' | LC_ALL=C sort -z >"$parts/paths"
    if [ "$(tr -cd '\n\t\\' <"$parts/paths" | wc -c)" -ne 0 ]; then
        die "cannot list a name with a line break, tab or backslash in the depfile: '$(
            tr '\0' '\n' <"$parts/paths" | grep -m 1 -e $'\t' -e '\\')'"
    fi
    # Make-style escaping: backslash before blanks and '#', '$' doubled.
    escaped=${archive// /\\ }
    escaped=${escaped//#/\\#}
    escaped=${escaped//\$/\$\$}
    {
        printf '%s:' "$escaped"
        sed -z -e 's/[ #]/\\&/g' -e 's/\$/$$/g' -e 's/^/ \\\n  /' <"$parts/paths" | tr -d '\0'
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
