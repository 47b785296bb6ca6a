#!/usr/bin/env bash
# Cross-builds the program and its tests for 64-bit Windows with MinGW-w64, against the Qt and
# QCoro build for Windows in ../shared/toolchains/windows-x64 (or QUELMAR_WINDOWS_TOOLCHAIN).
# Installs the compiler and Qt's host tools when missing. The result is in build/windows.
set -euo pipefail
cd "$(dirname "$0")/.."

toolchain=$(realpath -m "${QUELMAR_WINDOWS_TOOLCHAIN:-../shared/toolchains/windows-x64}")
archive="$toolchain/qt6.4.2-qcoro0.12-mingw-x64.tar.xz"
if [[ ! -f "$archive" ]]; then
    echo "No Windows toolchain at $toolchain (set QUELMAR_WINDOWS_TOOLCHAIN)." >&2
    exit 1
fi

missing=()
for package in g++-mingw-w64-x86-64-posix qt6-base-dev-tools googletest ninja-build cmake \
    fonts-material-design-icons-iconfont; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

prefix="$PWD/build/win-toolchain/prefix"
if [[ ! -d "$prefix" ]]; then
    mkdir -p build/win-toolchain
    tar -xJf "$archive" -C build/win-toolchain
fi
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain/mingw-w64-x86_64.cmake" -DWIN_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
cmake --build build/windows -j "$(nproc)"
