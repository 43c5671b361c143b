#!/bin/sh
# make-installer.sh - builds a self-extracting installer for a payload from the source tree.
set -eu

prog=${0##*/}
repo=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    cat <<EOF2
Usage: $prog [options] PAYLOAD_DIR OUTPUT [-DSETTING=VALUE ...]

Builds the installer runtime from the sources once (only the runtime, none of
the project's tests), then makes the installer of the payload directory
PAYLOAD_DIR (it holds the archive's single top-level directory with
install/coreinstall) with the installer writer and writes it to OUTPUT. A
later run reuses the build directory: it only repacks what changed. With an
installed toolkit, zuv-make-installer does the same without sources,
compiler or CMake.

Settings:
  -DZUV_PRODUCT_CODE=kvr          product code name from the product registry
  -DZUV_OEM_VARIANT=              OEM variant; empty for the standard one
  -DZUV_VERSION=4.00              product version
  -DZUV_BUILD_LABEL=              release line; empty: unknown
  -DZUV_BUILD_REVISION=           revision of the built sources; empty: unknown
  -DZUV_COMMIT_ID=                commit of the built sources; empty: unknown
  -DZUV_BUILD_DATE=SECONDS        default: \$SOURCE_DATE_EPOCH, else the newest
                                  time in the payload
  -DZUV_SUPPORT_ADDRESS=E-MAIL    address named in the support hint
                                  (default: support@zuv-helpdesk.example)
  -DZUV_SIGNING_KEY=KEY-ID        sign: writes OUTPUT.sig and the public key
  -DZUV_SIGNING_HOMEDIR=DIR       GnuPG home directory holding the key
  -DZUV_SIGNING_PUBLIC_KEY=NAME   file name of the public key (vendor.gpg)
Settings not given take their defaults again, whatever an earlier run used.

Options:
  --build-dir DIR    build directory (default: $repo/build-installer); one run
                     at a time uses it, a second is refused
  --attach CONFIG    attach CONFIG as the installer's configuration (ELF
                     section "zuv") before signing
  -j N               parallel build jobs (default: the number of processors)
  -h, --help         this text
EOF2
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

# The writer's options of the settings; the defaults first, so that a
# setting given overrides them.
set -- -DZUV_PRODUCT_CODE=kvr -DZUV_VERSION=4.00 -DZUV_SUPPORT_ADDRESS=support@zuv-helpdesk.example \
    -DZUV_SIGNING_PUBLIC_KEY=vendor.gpg "$@"
product= version= support= oem= label= revision= commit= date= key= home= public=
for setting in "$@"; do
    value=${setting#*=}
    case $setting in
        -DZUV_PRODUCT_CODE=*) product=$value ;;
        -DZUV_OEM_VARIANT=*) oem=$value ;;
        -DZUV_VERSION=*) version=$value ;;
        -DZUV_BUILD_LABEL=*) label=$value ;;
        -DZUV_BUILD_REVISION=*) revision=$value ;;
        -DZUV_COMMIT_ID=*) commit=$value ;;
        -DZUV_BUILD_DATE=*) date=$value ;;
        -DZUV_SUPPORT_ADDRESS=*) support=$value ;;
        -DZUV_SIGNING_KEY=*) key=$value ;;
        -DZUV_SIGNING_HOMEDIR=*) home=$value ;;
        -DZUV_SIGNING_PUBLIC_KEY=*) public=$value ;;
        -DZUV_PAYLOAD_DIR=*|-DZUV_INSTALLER_NAME=*|-DZUV_BUILD_TESTS=*)
            die "'$setting' is set from the arguments" ;;
        *) die "'$setting' is no setting of $prog (-DZUV_<NAME>=<value>, see --help)" ;;
    esac
done
case $public in
    */*) die "ZUV_SIGNING_PUBLIC_KEY: '$public' is a file name, not a path" ;;
esac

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

# One run at a time in a build directory: CMake's and the writer's files
# there are not for sharing. The lock ends with this process.
exec 9>>"$build_dir/make-installer.lock"
flock -n 9 || die "another run of $prog is using the build directory '$build_dir'; wait for it or give this one its own (--build-dir)"

# The build tree keeps the settings too, for the zuv-sysinfo built there,
# without the reference build's values; -U forgets those of an earlier run
# first. Payload and output reach only the writer, whatever their names.
log=$build_dir/make-installer.configure.log
cmake -S "$repo" -B "$build_dir" -U 'ZUV_*' -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUV_BUILD_TESTS=OFF \
    -DZUV_REFERENCE_DEFAULTS=OFF "$@" >"$log" 2>&1 || {
    cat "$log" >&2
    die "configuring the build in '$build_dir' failed"
}
cmake --build "$build_dir" --target zuv-runtime -j"$jobs" || die "building the runtime failed"

set -- --runtime "$build_dir/zuv-runtime" --work-dir "$build_dir/installers/$name.work" \
    "--product-code=$product" "--version=$version" "--support-address=$support" "--oem-variant=$oem" \
    "--build-label=$label" "--build-revision=$revision" "--commit-id=$commit"
[ -z "$date" ] || set -- "$@" "--build-date=$date"
[ -z "$attach" ] || set -- "$@" --attach "$attach"
if [ -n "$key" ]; then
    set -- "$@" "--sign=$key" --public-key "$outdir/$public"
    [ -z "$home" ] || set -- "$@" --gnupg-home "$home"
fi
exec python3 "$repo/embed/make_installer.py" "$@" -- "$payload" "$outdir/$name"
