#!/bin/sh
# build.sh - configures and builds the reference installer and zuv-sysinfo in build/.
# Arguments go on to CMake (settings such as -DZUV_VERSION=5.0, see README).
# Install both programs with: cmake --install build --prefix /usr/local
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build -j"$(nproc)" --target kvr-installer zuv-sysinfo
