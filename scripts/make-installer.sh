#!/bin/sh
# make-installer.sh - builds a self-extracting installer for a payload in one command.
set -eu

prog=${0##*/}
repo=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    cat <<EOF
Usage: $prog [options] PAYLOAD_DIR OUTPUT [-DSETTING=VALUE ...]

Builds the installer for the payload directory PAYLOAD_DIR (it holds the
archive's single top-level directory with install/coreinstall) and writes it
to OUTPUT. Only the installer is built, none of the project's tests; a second
run reuses the build directory, so a changed payload only repacks and relinks.

Settings (each defaults to the reference product's value):
  -DZUV_PRODUCT_CODE=kvr          product code name from the product registry
  -DZUV_OEM_VARIANT=              OEM variant; empty for the standard one
  -DZUV_VERSION=4.00              product version
  -DZUV_BUILD_LABEL=...           release line
  -DZUV_BUILD_REVISION=...        revision of the built sources
  -DZUV_COMMIT_ID=...             commit of the built sources
  -DZUV_BUILD_DATE=SECONDS        default: \$SOURCE_DATE_EPOCH, else a fixed date
  -DZUV_SUPPORT_ADDRESS=E-MAIL    address named in the support hint
  -DZUV_SIGNING_KEY=KEY-ID        sign: writes OUTPUT.sig and the public key
  -DZUV_SIGNING_HOMEDIR=DIR       GnuPG home directory holding the key
  -DZUV_SIGNING_PUBLIC_KEY=NAME   file name of the public key (vendor.gpg)
Settings not given take their defaults again, whatever an earlier run used.

Options:
  --build-dir DIR    build directory (default: $repo/build-installer)
  --attach CONFIG    attach CONFIG as the installer's configuration (ELF
                     section "zuv") before signing
  -j N               parallel build jobs (default: the number of processors)
  -h, --help         this text
EOF
}
die() {
    echo "$prog: $*" >&2
    exit 1
}

build_dir=$repo/build-installer
attach=
jobs=$(nproc)
while [ $# -gt 0 ]; do
    case $1 in
        -h|--help) usage; exit 0 ;;
        --build-dir) [ $# -ge 2 ] || die "--build-dir needs a value"; build_dir=$2; shift 2 ;;
        --attach) [ $# -ge 2 ] || die "--attach needs a value"; attach=$2; shift 2 ;;
        -j) [ $# -ge 2 ] || die "-j needs a value"; jobs=$2; shift 2 ;;
        -j*) jobs=${1#-j}; shift ;;
        --) shift; break ;;
        -*) die "unknown option '$1' (settings follow PAYLOAD_DIR and OUTPUT)" ;;
        *) break ;;
    esac
done
[ $# -ge 2 ] || { usage >&2; exit 2; }
payload=$1
output=$2
shift 2
for setting in "$@"; do
    case $setting in
        -DZUV_PAYLOAD_DIR=*|-DZUV_INSTALLER_NAME=*|-DZUV_BUILD_TESTS=*)
            die "'$setting' is set from the arguments" ;;
        -DZUV_*=*) ;;
        *) die "'$setting' is no setting (-DZUV_<NAME>=<value>)" ;;
    esac
done

[ -d "$payload" ] || die "'$payload' is not a directory"
payload=$(cd "$payload" && pwd)
name=${output##*/}
case $name in
    ''|.|..) die "'$output' names no file" ;;
esac
outdir=$(dirname -- "$output")
[ -d "$outdir" ] || die "the directory '$outdir' does not exist"
outdir=$(cd "$outdir" && pwd)
[ -z "$attach" ] || [ -f "$attach" ] || die "'$attach' is not a file"
mkdir -p -- "$build_dir"
build_dir=$(cd "$build_dir" && pwd)

# Every run states all settings: -U forgets those of an earlier run first.
log=$build_dir/make-installer.configure.log
cmake -S "$repo" -B "$build_dir" -U 'ZUV_*' -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUV_BUILD_TESTS=OFF \
    "-DZUV_PAYLOAD_DIR=$payload" "-DZUV_INSTALLER_NAME=$name" "$@" >"$log" 2>&1 || {
    cat "$log" >&2
    die "configuring the build in '$build_dir' failed"
}
cmake --build "$build_dir" --target kvr-installer -j"$jobs" || die "the build failed"

built=$build_dir/$name
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
key=$(cached ZUV_SIGNING_KEY)
public=$(cached ZUV_SIGNING_PUBLIC_KEY)
if [ -n "$attach" ]; then
    # The signature covers the final file: attach first, then sign.
    bash "$repo/embed/attach-config.sh" "$built" "$attach" "$outdir/$name"
    if [ -n "$key" ]; then
        home=$(cached ZUV_SIGNING_HOMEDIR)
        set -- -k "$key" -p "$outdir/$public"
        [ -z "$home" ] || set -- "$@" -g "$home"
        sh "$repo/embed/sign-installer.sh" "$@" "$outdir/$name"
    fi
elif [ "$built" != "$outdir/$name" ]; then
    cp -f -- "$built" "$outdir/$name"
    if [ -n "$key" ]; then
        cp -f -- "$built.sig" "$outdir/$name.sig"
        [ "$build_dir/$public" = "$outdir/$public" ] || cp -f -- "$build_dir/$public" "$outdir/$public"
    fi
fi
# A signature of an earlier run no longer fits.
[ -n "$key" ] || rm -f -- "$outdir/$name.sig"
echo "$prog: wrote $outdir/$name${key:+, its signature $name.sig and the public key $public}"
