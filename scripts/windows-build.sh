#!/usr/bin/env bash
# Cross-builds the program and its tests for 64-bit Windows with MinGW-w64, against the Qt and
# QCoro build for Windows in ../shared/toolchains/windows-x64 (or QUELMAR_WINDOWS_TOOLCHAIN), and
# packs the per-user installer build/windows/quelmar_desktop-<version>-win64.exe. Installs the
# compiler, Qt's host tools, NSIS and Wine when missing. Everything runnable is in build/windows/bin.
set -euo pipefail
cd "$(dirname "$0")/.."

toolchain=$(realpath -m "${QUELMAR_WINDOWS_TOOLCHAIN:-../shared/toolchains/windows-x64}")
archive="$toolchain/qt6.4.2-qcoro0.12-mingw-x64.tar.xz"
if [[ ! -f "$archive" ]]; then
    echo "No Windows toolchain at $toolchain: set QUELMAR_WINDOWS_TOOLCHAIN, or build one with" \
        "scripts/windows-toolchain.sh." >&2
    exit 1
fi

QUELMAR_WITH_WINDOWS=1 bash scripts/bootstrap.sh

# Unpacked again when another archive, or a newer one, is named.
prefix="$PWD/build/win-toolchain/prefix"
origin="$archive $(stat -c %Y "$archive")"
if [[ ! -d "$prefix" || "$(cat build/win-toolchain/origin 2>/dev/null)" != "$origin" ]]; then
    rm -rf build/win-toolchain
    mkdir -p build/win-toolchain
    tar -xJf "$archive" -C build/win-toolchain
    echo "$origin" >build/win-toolchain/origin
fi
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DWIN_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
cmake --build build/windows -j "$(nproc)"
(cd build/windows && cpack >/dev/null)
echo "Windows build: build/windows/bin; installer: $(ls build/windows/quelmar_desktop-*-win64.exe)"
