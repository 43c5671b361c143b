#!/bin/sh
# split-debug.sh - moves an executable's debug information into a file of its own.
#
#   split-debug.sh OBJCOPY READELF EXE
#
# The symbols and debug information of EXE go to
# <dir of EXE>/.build-id/<first two hex digits of the build id>/<rest>.debug,
# the layout that debuggers search below a debug-file directory (gdb:
# "set debug-file-directory <dir of EXE>"; or copy the .build-id tree below
# /usr/lib/debug). EXE is stripped of everything it does not need to run and
# keeps its build id; EXE.debug is a symbolic link to the debug file, for
# tools that take the file by name. The debug file of the previous build of
# EXE is removed. Nothing depends on where EXE lives, so equal inputs give
# byte-identical stripped executables.
set -eu

if [ $# -ne 3 ]; then
    echo "usage: $0 OBJCOPY READELF EXE" >&2
    exit 2
fi
objcopy=$1
readelf=$2
exe=$3
dir=$(dirname -- "$exe")

id=$(LC_ALL=C "$readelf" -n -- "$exe" | sed -n 's/^ *Build ID: *\([0-9a-f]*\)$/\1/p')
case $id in
    ???*) ;;
    *) echo "$0: $exe has no build id (link with --build-id)" >&2; exit 1 ;;
esac
prefix=${id%"${id#??}"}
debug=.build-id/$prefix/${id#??}.debug

# The link replaced EXE; its old debug file belongs to no executable any more.
if old=$(readlink -- "$exe.debug" 2>/dev/null) && [ "$old" != "$debug" ]; then
    rm -f -- "$dir/$old"
fi
mkdir -p -- "$dir/.build-id/$prefix"
"$objcopy" --only-keep-debug -- "$exe" "$dir/$debug.tmp"
mv -f -- "$dir/$debug.tmp" "$dir/$debug"
"$objcopy" --strip-all -- "$exe"
ln -sfn -- "$debug" "$exe.debug"
