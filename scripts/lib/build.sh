#!/usr/bin/env bash
# Configures and builds the two Windows builds, 32-bit (BUILD_DIR/win) and 64-bit (BUILD_DIR/win64),
# and the native build (BUILD_DIR/native). Both Windows builds are built on every machine, also
# where only one of them can run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/wine.sh"
build=${BUILD_DIR:-$root/build}
type=${BUILD_TYPE:-RelWithDebInfo}
win32=$(tarvo_build_dir win32)
win64=$(tarvo_build_dir win64)
configure() { # build folder, extra cmake arguments...
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ] || [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  fi
}
configure "$win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
configure "$win64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake"
configure "$build/native"
cmake --build "$win32"
cmake --build "$win64"
cmake --build "$build/native"
