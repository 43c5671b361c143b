#!/bin/bash
# embed_test.sh - tests of the installer build step (archive, the writer's
# segment, static linking, attached configuration). One case per call:
#
#   embed_test.sh embed PROBE ARCHIVE DIGEST
#   embed_test.sh reproducible EXE_A EXE_B WORKDIR_A WORKDIR_B
#   embed_test.sh layout ARCHIVE
#   embed_test.sh static-deps EXE
#   embed_test.sh stripped EXE ARCHIVE RUNTIME
#   embed_test.sh attach-config EXE
#   embed_test.sh rebuild SOURCE_DIR CMAKE GENERATOR
#   embed_test.sh member-cache SOURCE_DIR
#   embed_test.sh payload-faults SOURCE_DIR
#
# PROBE is a payload_probe executable; EXE any installer-like executable.

set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
failures=0
tmp=$(mktemp -d "${TMPDIR:-/tmp}/zuv-embed-test.XXXXXX")
trap 'rm -rf -- "$tmp"' EXIT

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_eq() {  # expect_eq WHAT ACTUAL EXPECTED
    if [ "$2" != "$3" ]; then
        fail "$1: got '$2', expected '$3'"
    fi
}
hex_of() { od -An -v -tx1 "$@" | tr -d ' \n'; }

case_embed() {
    local probe=$1 archive=$2 digest=$3
    local out
    out=$("$probe" check) || { fail "payload_probe check failed"; return; }
    expect_eq "embedded size" "$out" "size $(stat -c %s "$archive")"
    "$probe" archive >"$tmp/archive" || fail "payload_probe archive failed"
    cmp "$tmp/archive" "$archive" || fail "embedded archive differs from $archive"
    "$probe" digest >"$tmp/digest" || fail "payload_probe digest failed"
    cmp "$tmp/digest" "$digest" || fail "embedded digest differs from $digest"
    local sum
    sum=$(sha256sum <"$tmp/archive")
    expect_eq "digest of the embedded bytes" "$(hex_of "$tmp/digest")" "${sum%% *}"
    expect_eq "gzip magic" "$(head -c 3 "$tmp/archive" | hex_of)" "1f8b08"

    # The unpacked size, worked out from the archive's own listing: regular
    # files rounded up to 4 KiB, 4 KiB for each other member.
    local expected
    expected=$(tar -tvzf "$archive" |
        awk '{ n += (substr($1, 1, 1) == "-") ? int(($3 + 4095) / 4096) * 4096 : 4096 } END { print n }')
    expect_eq "recorded unpacked size" "$("$probe" unpacked)" "$expected"

    # The catalogue member and path, as the layout file recorded them.
    local layout_file=${archive%/*}/payload.layout.h path_bytes
    path_bytes=$(sed -n 's/^#define ZUV_PAYLOAD_CATALOGUE_PATH //p' "$layout_file" | tr ',' '\n' |
        while read -r byte; do [ "$byte" = 0x00 ] || printf '\\x%s' "${byte#0x}"; done)
    expect_eq "catalogue member and path" "$("$probe" catalogues)" \
        "$(sed -n 's/^#define ZUV_PAYLOAD_CATALOGUE_BYTES //p' "$layout_file") $(printf "$path_bytes")"

    # The archive is the section .zuv_payload, alone in a read-only loadable
    # segment, and no other section shares its pages.
    local sections segment
    sections=$(LC_ALL=C readelf -S -W "$probe" | sed -n 's/^ *\[ *[0-9]*\] \(.*\)$/\1/p')
    local line
    line=$(awk '$1 == ".zuv_payload" { print $3, $4, $5 }' <<<"$sections")
    if [[ ! $line =~ ^([0-9a-f]+)\ ([0-9a-f]+)\ ([0-9a-f]+)$ ]]; then
        fail "no section .zuv_payload in $probe"
        return
    fi
    local addr=$((16#${BASH_REMATCH[1]})) offset=$((16#${BASH_REMATCH[2]})) size=$((16#${BASH_REMATCH[3]}))
    expect_eq "section size" "$size" "$(stat -c %s "$archive")"
    cmp <(tail -c +$((offset + 1)) "$probe" | head -c "$size") "$archive" ||
        fail "the section .zuv_payload does not hold the archive"
    segment=$(LC_ALL=C readelf -l -W "$probe" | awk '$1 == "LOAD" { print $2, $3, $5, $6, $7 }' |
        while read -r o a f m flags; do
            [ $((a)) -ne "$addr" ] || echo "$((o)) $((f)) $((m)) $flags"
        done)
    expect_eq "the archive's segment (offset, sizes, flags)" "$segment" "$offset $size $size R"
    local first=$addr last=$(((addr + size + 4095) / 4096 * 4096)) intruders
    intruders=$(awk '$1 != ".zuv_payload" && $3 ~ /^[0-9a-f]+$/ && $3 != "0000000000000000" { print $1, $3 }' <<<"$sections" |
        while read -r name hex; do
            a=$((16#$hex))
            if [ "$a" -ge "$first" ] && [ "$a" -lt "$last" ]; then echo "$name"; fi
        done)
    expect_eq "sections on the archive's pages" "$intruders" ""
}

case_reproducible() {
    local exe_a=$1 exe_b=$2 work_a=$3 work_b=$4
    local f
    for f in payload.tar.gz payload.sha256; do
        cmp "$work_a/$f" "$work_b/$f" || fail "$f differs between the two builds"
    done
    cmp "$exe_a" "$exe_b" || fail "the two executables differ"
}

case_layout() {
    local archive=$1
    # The gzip header carries no file name (FLG 0) and no time stamp.
    expect_eq "gzip flags and time" "$(head -c 8 "$archive" | hex_of)" "1f8b080000000000"

    local listing names
    listing=$(TZ=UTC tar --numeric-owner --full-time -tvzf "$archive")
    names=$(tar -tzf "$archive")
    if grep -Eq '^(\./|/)' <<<"$names"; then
        fail "entries with a leading './' or '/': $(grep -E '^(\./|/)' <<<"$names" | head -3)"
    fi
    # Depth-first name order (map '/' below every other byte, then it is plain
    # order), except that zuvinst/i18n and its subtree follow zuvinst/ at once.
    local keys sorted_groups
    keys=$(sed 's|/$||' <<<"$names" | tr '/' '\001')
    sorted_groups=$({
        grep -x 'zuvinst' <<<"$keys"
        grep -e $'^zuvinst\001i18n$' -e $'^zuvinst\001i18n\001' <<<"$keys" | LC_ALL=C sort
        grep -v -x -e 'zuvinst' -e $'zuvinst\001i18n' <<<"$keys" |
            grep -v $'^zuvinst\001i18n\001' | LC_ALL=C sort
    } || true)
    [ "$keys" = "$sorted_groups" ] || fail "entries are not in name order with the catalogues first"
    local bad
    bad=$(awk '$2 != "0/0" || $4 != "2021-11-23" || $5 != "11:04:42" { print }' <<<"$listing")
    expect_eq "entries not owned by 0/0 or not dated 2021-11-23 11:04:42 UTC" "$bad" ""
    bad=$(awk 'substr($1, 6, 1) == "w" || substr($1, 9, 1) == "w" { print $NF }' <<<"$listing")
    expect_eq "entries writable by group or others" "$bad" ""

    expect_eq "top-level entries" "$(sed 's|/.*||' <<<"$names" | sort -u)" "zuvinst"
    grep -Eq '^-rwx.* zuvinst/install/coreinstall$' <<<"$listing" ||
        fail "zuvinst/install/coreinstall is missing or not executable"

    # The leading gzip member (its length in the layout file) is a complete
    # archive of zuvinst/ and the catalogues; the rest holds everything else.
    local catalogue_bytes
    catalogue_bytes=$(sed -n 's/^#define ZUV_PAYLOAD_CATALOGUE_BYTES \([0-9]*\)$/\1/p' \
        "$(dirname "$archive")/payload.layout.h")
    if [ -z "$catalogue_bytes" ] || [ "$catalogue_bytes" -eq 0 ]; then
        fail "no catalogue member recorded"
        return
    fi
    expect_eq "catalogue member" "$(head -c "$catalogue_bytes" "$archive" | tar tz)" \
        "$(grep -e '^zuvinst/$' -e '^zuvinst/i18n/' <<<"$names")"
    expect_eq "second member" "$(tail -c +$((catalogue_bytes + 1)) "$archive" | tar tz)" \
        "$(grep -v -e '^zuvinst/$' -e '^zuvinst/i18n/' <<<"$names")"

    # The catalogue pre-extraction, as the installer runs it.
    mkdir "$tmp/i18n"
    (cd "$tmp/i18n" && head -c "$catalogue_bytes" | tar xz zuvinst/i18n --strip-components=2) <"$archive" ||
        fail "extracting zuvinst/i18n from the catalogue member failed"
    local domain
    for domain in installer tclap zuvpal zuvaux tuxinfo; do
        [ -s "$tmp/i18n/de/LC_MESSAGES/$domain.mo" ] || fail "catalogue de/$domain.mo missing"
    done
}

case_static_deps() {
    local exe=$1 out
    if out=$(LC_ALL=C ldd "$exe" 2>&1); then fail "ldd lists shared libraries of $exe: $out"; fi
    grep -q 'not a dynamic executable' <<<"$out" || fail "ldd $exe: $out"
    out=$(LC_ALL=C readelf -l -W "$exe")
    if grep -q 'INTERP' <<<"$out"; then fail "$exe has a program interpreter"; fi
    out=$(LC_ALL=C file -b "$exe")
    grep -q 'statically linked' <<<"$out" || fail "file $exe: $out"
}

# The shipped executable carries no symbols, no debug information and no
# padding worth mentioning: at most 3.5 MB besides its archive. Symbols and
# debug information lie in the debug file named by its build id, beside the
# runtime that it was made of.
case_stripped() {
    local exe=$1 archive=$2 runtime=$3 out id
    local overhead=$(($(stat -c %s "$exe") - $(stat -c %s "$archive")))
    [ "$overhead" -le 3500000 ] || fail "$exe is $overhead bytes larger than its archive (at most 3.5 MB)"
    out=$(LC_ALL=C file -b "$exe")
    grep -q ', stripped' <<<"$out" || fail "file $exe: $out"
    out=$(LC_ALL=C readelf -S -W "$exe")
    if grep -Eq '\] \.(debug_|symtab)' <<<"$out"; then fail "$exe has debug sections or a symbol table"; fi
    id=$(LC_ALL=C readelf -n "$exe" | sed -n 's/^ *Build ID: *//p')
    local debug
    debug=$(dirname "$runtime")/.build-id/${id:0:2}/${id:2}.debug
    [ -n "$id" ] && [ -f "$debug" ] || { fail "no debug file $debug for build id '$id'"; return; }
    expect_eq "build id of the debug file" "$(LC_ALL=C readelf -n "$debug" | sed -n 's/^ *Build ID: *//p')" "$id"
    out=$(LC_ALL=C readelf -S -W "$debug")
    grep -q '\] \.debug_info' <<<"$out" || fail "$debug holds no debug information"
    out=$(nm "$debug")
    grep -q ' main$' <<<"$out" || fail "$debug holds no symbol table"
    [ "$(readlink -f "$runtime.debug")" = "$(readlink -f "$debug")" ] || fail "$runtime.debug does not lead to $debug"
}

case_attach_config() {
    local exe=$1 attach=$here/attach-config.sh
    local cfg=$tmp/site.cfg other=$tmp/other.cfg out=$tmp/attached
    printf 'server = "kvr";\n\0binary\377tail\n' >"$cfg"
    printf 'x = 1;\n' >"$other"

    section_size() {  # section_size FILE: "<number of zuv sections> <size of the last>"
        local sizes
        sizes=$(readelf -S -W "$1" | sed -n 's/^ *\[ *[0-9]*\] \(.*\)$/\1/p' |
            awk '$1 == "zuv" { print $5 }')
        local last=${sizes##*$'\n'}
        echo "$(grep -c . <<<"$sizes") $((16#${last:-0}))"
    }

    expect_eq "zuv sections before attaching" "$(section_size "$exe")" "0 0"
    bash "$attach" "$exe" "$cfg" "$out" || { fail "attach-config.sh failed"; return; }
    expect_eq "zuv section after attaching" "$(section_size "$out")" "1 $(stat -c %s "$cfg")"
    objcopy --dump-section zuv="$tmp/dumped" "$out" "$tmp/scratch"
    cmp "$tmp/dumped" "$cfg" || fail "the section does not hold the file's bytes"
    [ -x "$out" ] || fail "the output is not executable"
    cmp <(objcopy --remove-section=zuv "$out" "$tmp/stripped" && cat "$tmp/stripped") \
        <(objcopy --remove-section=zuv "$exe" "$tmp/stripped0" && cat "$tmp/stripped0") ||
        fail "attaching changed more than the zuv section"

    # Attaching again, in place, replaces the section.
    bash "$attach" "$out" "$other" "$out" || fail "attaching in place failed"
    expect_eq "zuv section after replacing" "$(section_size "$out")" "1 $(stat -c %s "$other")"

    # Refusals leave an existing output untouched.
    cp "$out" "$tmp/before"
    local bad_case
    for bad_case in "$cfg|$cfg" "$exe|/dev/null" "$exe|$tmp/missing" "$exe|$tmp/empty"; do
        : >"$tmp/empty"
        if bash "$attach" "${bad_case%%|*}" "${bad_case#*|}" "$out" 2>/dev/null; then
            fail "attach-config.sh accepted ${bad_case}"
        fi
    done
    bash "$attach" "$exe" "$cfg" 2>/dev/null && fail "attach-config.sh accepted two arguments"
    cmp "$out" "$tmp/before" || fail "a refused call changed the output"
    [ -z "$(find "$tmp" -maxdepth 1 -name '.attached.*')" ] || fail "temporary files left behind"
}

case_rebuild() {
    local src=$1 cmake=$2 generator=$3
    local proj=$tmp/proj bin=$tmp/proj-build
    mkdir -p "$proj/payload/top/sub" "$proj/checked/zuvinst/install"
    echo one >"$proj/payload/top/a"
    echo keep >"$proj/payload/top/sub/b"
    printf '#!/bin/sh\n' >"$proj/checked/zuvinst/install/coreinstall"
    chmod +x "$proj/checked/zuvinst/install/coreinstall"
    cat >"$proj/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(rebuild_probe LANGUAGES C CXX)
set(CMAKE_CXX_STANDARD 20)
include("$src/embed/ZuvInstaller.cmake")
add_library(probe_main OBJECT "$src/embed/payload_probe.cpp" "$src/installer/payload_record.cpp")
target_include_directories(probe_main PUBLIC "$src")
zuv_add_runtime(probe_runtime MAIN probe_main)
zuv_add_installer(probe PAYLOAD_DIR payload OUTPUT_DIR out RUNTIME probe_runtime ANY_LAYOUT SUPPORT_ADDRESS x@y.example)
zuv_add_installer(checked PAYLOAD_DIR checked OUTPUT_DIR out RUNTIME probe_runtime SUPPORT_ADDRESS x@y.example)
EOF
    "$cmake" -S "$proj" -B "$bin" -G "$generator" >"$tmp/log" 2>&1 ||
        { cat "$tmp/log" >&2; fail "configuring the probe project failed"; return; }
    local archive=$bin/probe.payload/payload.tar.gz exe=$bin/out/probe
    build() {  # build WHAT: the probe installer
        "$cmake" --build "$bin" --target probe >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; fail "build failed: $1"; }
    }
    content() { "$exe" archive | tar xzO "top/$1" 2>/dev/null; }
    members() { "$exe" archive | tar tz | tr '\n' ' '; }
    # unpacked: the installer's archive extracted into $tmp/unpacked.
    unpacked() { rm -rf "$tmp/unpacked"; mkdir "$tmp/unpacked"; "$exe" archive | tar xz -C "$tmp/unpacked"; }
    # Edits get a time stamp clearly after the archive's, whatever the file
    # system's time resolution.
    after_archive() { touch -d "@$(($(stat -c %Y "$archive") + 2))" "$@"; }

    build first
    expect_eq "first build" "$(content a)" "one"
    local stamp exe_stamp
    stamp=$(stat -c %y "$archive")
    exe_stamp=$(stat -c %y "$exe")
    build no-op
    expect_eq "archive time after a no-op build" "$(stat -c %y "$archive")" "$stamp"
    expect_eq "installer time after a no-op build" "$(stat -c %y "$exe")" "$exe_stamp"

    echo two >"$proj/payload/top/a"
    after_archive "$proj/payload/top/a"
    build edit
    expect_eq "after editing a file" "$(content a)" "two"

    echo new >"$proj/payload/top/sub/c"
    after_archive "$proj/payload/top/sub"
    build add
    expect_eq "after adding a file" "$(members)" "top/ top/a top/sub/ top/sub/b top/sub/c "

    rm "$proj/payload/top/a"
    after_archive "$proj/payload/top"
    build remove
    expect_eq "after removing a file" "$(members)" "top/ top/sub/ top/sub/b top/sub/c "

    # Copied in with its older time stamp (cp -p, rsync -a and tar x do
    # this): nothing below the payload looks newer than the archive.
    echo older >"$tmp/older"
    touch -d '2001-01-01' "$tmp/older"
    cp -p "$tmp/older" "$proj/payload/top/sub/b"
    touch -d '2001-01-01' "$proj/payload/top/sub"
    build "cp -p"
    unpacked
    expect_eq "after cp -p of an older file" "$(cat "$tmp/unpacked/top/sub/b")" "older"

    # Names that tar stores, whatever make would make of them; a file that
    # tar cannot store is refused by name, and the build works again once
    # it is gone.
    local name names=("IO::Socket.3pm" "trailing " " leading" 'a:b%c#d$e' 'back\slash' "line"$'\n'"break"
                      'x=y;z' '*?[' $'\001ctl' $'caf\xc3\xa9' $'\xff')
    for name in "${names[@]}"; do printf '%s\n' "$name" >"$proj/payload/top/sub/$name"; done
    build names
    unpacked
    diff -r "$proj/payload" "$tmp/unpacked" >"$tmp/diff" 2>&1 ||
        { cat "$tmp/diff" >&2; fail "names: the archive differs from the payload"; }
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$proj/payload/top/sub/ctl"
    if "$cmake" --build "$bin" --target probe >"$tmp/log" 2>&1; then
        fail "a payload with a socket built"
    fi
    grep -q "'top/sub/ctl' is a socket, which tar cannot store" "$tmp/log" ||
        { cat "$tmp/log" >&2; fail "no message naming the socket"; }
    rm "$proj/payload/top/sub/ctl"
    build "after the socket is gone"
    unpacked
    diff -r "$proj/payload" "$tmp/unpacked" >/dev/null 2>&1 || fail "after removing the socket: the archive differs"

    # Hard links: one copy in the archive, links again when unpacked.
    head -c 1048576 /dev/urandom >"$proj/payload/top/blob"
    ln "$proj/payload/top/blob" "$proj/payload/top/sub/blob2"
    ln "$proj/payload/top/blob" "$proj/payload/top/sub/blob3"
    build "hard links"
    unpacked
    expect_eq "links of the unpacked blob" "$(stat -c %h "$tmp/unpacked/top/blob")" 3
    expect_eq "one inode" "$(stat -c %i "$tmp/unpacked/top/sub/blob3")" "$(stat -c %i "$tmp/unpacked/top/blob")"
    [ "$(stat -c %s "$archive")" -lt 2000000 ] || fail "three links made an archive of $(stat -c %s "$archive") bytes"

    # Without ANY_LAYOUT the build checks the payload's layout.
    "$cmake" --build "$bin" --target checked >"$tmp/log" 2>&1 ||
        { cat "$tmp/log" >&2; fail "the checked payload did not build"; }
    mv "$proj/checked/zuvinst/install" "$proj/install.real"
    ln -s ../../install.real "$proj/checked/zuvinst/install"
    if "$cmake" --build "$bin" --target checked >"$tmp/log" 2>&1; then fail "a linked install/ built"; fi
    grep -q "'zuvinst/install' is a symbolic link; it must be a directory" "$tmp/log" ||
        { cat "$tmp/log" >&2; fail "no message for the linked install/"; }
}

case_member_cache() {
    local src=$1
    local payload=$tmp/mc/payload cache=$tmp/mc/cache out=$tmp/mc
    mkdir -p "$payload/top/i18n/de" "$payload/top/many"
    echo catalogue >"$payload/top/i18n/de/x.mo"
    head -c $((5 * 1048576)) /dev/urandom >"$payload/top/big"
    local i
    for ((i = 0; i < 600; i++)); do echo "file $i" >"$payload/top/many/f$i"; done
    echo same-size-A >"$payload/top/many/edited"
    ln "$payload/top/many/f1" "$payload/top/many/f1-link"
    # Names that take extra tar headers, and one that tar lists escaped.
    local long
    long=$(printf 'long%.0s' {1..40})
    echo long >"$payload/top/many/$long"
    ln -s "$long/$long" "$payload/top/many/link"
    echo odd >"$payload/top/many/line"$'\n'"break"
    # Members are cached only for files whose last change is some seconds old.
    sleep 2.1
    pack() {  # pack NAME [-c CACHE]
        local name=$1
        shift
        python3 "$src/embed/make_archive.py" --any-layout "$@" -l "$out/$name.layout" "$payload" \
            "$out/$name.tar.gz" "$out/$name.sha256" 2>"$out/log" ||
            { cat "$out/log" >&2; fail "packing $name failed"; }
    }
    # same_as_fresh NAME: a cached pack gives the bytes of a pack without cache.
    same_as_fresh() {
        pack "$1" -c "$cache"
        pack "$1-fresh"
        cmp -s "$out/$1.tar.gz" "$out/$1-fresh.tar.gz" || fail "$1: the cached pack differs from a fresh one"
        cmp -s "$out/$1.layout" "$out/$1-fresh.layout" || fail "$1: the layouts differ"
    }

    same_as_fresh first
    local members
    members=$(find "$cache" -name '*.gz' | wc -l)
    [ "$members" -ge 3 ] || fail "expected several cached members, found $members"
    local big_member before
    big_member=$(ls -S "$cache" | head -n 1)
    before=$(stat -c %i "$cache/$big_member")

    # An edit that keeps size and modification time is still seen.
    local mtime
    mtime=$(stat -c %Y "$payload/top/many/edited")
    echo same-size-B >"$payload/top/many/edited"
    touch -d "@$mtime" "$payload/top/many/edited"
    same_as_fresh edited
    expect_eq "edited content" "$(tar xzOf "$out/edited.tar.gz" top/many/edited)" "same-size-B"
    # A hard link is packed as a link to the other name.
    expect_eq "hard link packed as a link" "$(tar tvzf "$out/edited.tar.gz" top/many/f1-link | cut -c 1)" "h"
    mkdir "$out/x"
    tar xzf "$out/edited.tar.gz" -C "$out/x"
    expect_eq "hard link unpacked" "$(stat -c %i "$out/x/top/many/f1-link")" "$(stat -c %i "$out/x/top/many/f1")"

    echo longer >"$payload/top/many/$long"
    same_as_fresh long-name
    expect_eq "long name content" "$(tar xzOf "$out/long-name.tar.gz" "top/many/$long")" "longer"

    mv "$payload/top/many/f7" "$payload/top/many/f7-renamed"
    rm "$payload/top/many/f8"
    same_as_fresh renamed
    expect_eq "renamed entry" "$(tar xzOf "$out/renamed.tar.gz" top/many/f7-renamed)" "file 7"

    # Unchanged parts came from the cache, and the cache holds no stale parts.
    [ -e "$cache/$big_member" ] && [ "$(stat -c %i "$cache/$big_member")" = "$before" ] ||
        fail "the member of the unchanged big file was compressed again"
    [ "$(find "$cache" -name '*.gz' | wc -l)" -le $((members + 2)) ] ||
        fail "the cache keeps members that the archive no longer uses"
    [ -z "$(find "$cache" -name '*.tmp.*')" ] || fail "temporary files left in the cache"
    tar tzf "$out/renamed.tar.gz" >/dev/null || fail "the archive does not list"
}

# Payloads the build refuses, each with the message that says why.
case_payload_faults() {
    local src=$1 root=$tmp/faults row what setup message
    # what|commands that make the payload in the current directory|message
    local rows=(
        "linked top directory|mkdir -p real/install; ln -s real zuvinst; mv real ..|'zuvinst' is a symbolic link; it must be a directory"
        "linked install|mkdir -p zuvinst/real; routine zuvinst/real/coreinstall; ln -s real zuvinst/install|'zuvinst/install' is a symbolic link; it must be a directory"
        "no install routine|mkdir -p zuvinst/install zuvinst/doc|the install routine 'zuvinst/install/coreinstall' is missing"
        "routine not executable|mkdir -p zuvinst/install; echo x >zuvinst/install/coreinstall|the install routine 'zuvinst/install/coreinstall' is not executable"
        "two top-level entries|mkdir -p zuvinst/install; routine zuvinst/install/coreinstall; mkdir other|exactly one top-level directory, it holds 2 entries ('other', 'zuvinst')"
        "one level too deep|mkdir -p pkg/zuvinst/install; routine pkg/zuvinst/install/coreinstall|'pkg/install' is missing"
        "empty|:|is empty"
    )
    routine() { printf '#!/bin/sh\n' >"$1"; chmod +x "$1"; }
    for row in "${rows[@]}"; do
        what=${row%%|*}; setup=${row#*|}; message=${setup#*|}; setup=${setup%%|*}
        rm -rf "$tmp/real" "$root"; mkdir -p "$root"
        (cd "$root" && eval "$setup")
        if python3 "$src/embed/make_archive.py" "$root" "$tmp/f.tar.gz" "$tmp/f.sha256" 2>"$tmp/err"; then
            fail "$what: packed"
        elif ! grep -qF -- "$message" "$tmp/err"; then
            fail "$what: message '$(cat "$tmp/err")', expected '$message'"
        fi
        [ ! -e "$tmp/f.tar.gz" ] || { fail "$what: an archive was written"; rm -f "$tmp/f.tar.gz"; }
    done
    # Without catalogues the layout names none.
    rm -rf "$root"; mkdir -p "$root/acme/install"; routine "$root/acme/install/coreinstall"
    python3 "$src/embed/make_archive.py" -l "$tmp/f.layout" "$root" "$tmp/f.tar.gz" "$tmp/f.sha256" ||
        fail "a payload without catalogues did not pack"
    expect_eq "layout without catalogues" "$(cat "$tmp/f.layout" 2>/dev/null)" \
        "#define ZUV_PAYLOAD_CATALOGUE_BYTES 0"$'\n'"#define ZUV_PAYLOAD_CATALOGUE_PATH 0x00"
}

name=${1:-}
shift || true
case $name in
    embed) case_embed "$@" ;;
    reproducible) case_reproducible "$@" ;;
    layout) case_layout "$@" ;;
    static-deps) case_static_deps "$@" ;;
    stripped) case_stripped "$@" ;;
    attach-config) case_attach_config "$@" ;;
    rebuild) case_rebuild "$@" ;;
    member-cache) case_member_cache "$@" ;;
    payload-faults) case_payload_faults "$@" ;;
    *) echo "usage: $0 embed|reproducible|layout|static-deps|stripped|attach-config|rebuild|member-cache|payload-faults ARGS..." >&2; exit 2 ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$name: $failures failure(s)" >&2
    exit 1
fi
echo "$name: ok"
