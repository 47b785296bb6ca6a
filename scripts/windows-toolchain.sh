#!/usr/bin/env bash
# Rebuilds the Windows toolchain that scripts/windows-build.sh uses, from Debian's sources, for
# anyone without ../shared/toolchains/windows-x64: Qt 6.4.2 (qtbase: Core, Gui, Widgets, Network,
# Test; platforms windows, offscreen, minimal) as DLLs and QCoro 0.12 as static libraries, for
# x86_64-w64-mingw32. About an hour on two cores. The result, in the cache folder (first
# argument, or ~/.cache/quelmar/windows-toolchain), is the archive that scripts/windows-build.sh
# takes: QUELMAR_WINDOWS_TOOLCHAIN=<cache folder>.
# The downloaded sources are checked against pinned SHA-256 sums before anything is built.
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
cache=$(realpath -m "${1:-${XDG_CACHE_HOME:-$HOME/.cache}/quelmar/windows-toolchain}")
mkdir -p "$cache/src"
cd "$cache"

QUELMAR_WITH_WINDOWS_TOOLCHAIN=1 bash "$project/scripts/bootstrap.sh"

pool=https://deb.debian.org/debian/pool/main
fetch() { # url sha256
    local file
    file=src/$(basename "$1")
    [[ -f $file ]] || curl -fsSL --retry 3 -o "$file" "$1"
    echo "$2  $file" | sha256sum -c --quiet || { rm -f "$file"; echo "Checksum mismatch: $1" >&2; exit 1; }
}
# The .dsc is pinned; dpkg-source checks the tarballs against the sums it lists.
fetch $pool/q/qt6-base/qt6-base_6.4.2+dfsg-10.dsc 1b4b5c8610a553d4211fa81e268b1a3b0a6339ae5444fdb7e60d7616da651970
fetch $pool/q/qt6-base/qt6-base_6.4.2+dfsg.orig.tar.xz 4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e
fetch $pool/q/qt6-base/qt6-base_6.4.2+dfsg-10.debian.tar.xz d1a2621b1acb1606db7274ccdb96654564cea04af836c5b86da94e150714d16c
fetch $pool/q/qcoro/qcoro_0.12.0.orig.tar.gz 809afafab61593f994c005ca6e242300e1e3e7f4db8b5d41f8c642aab9450fbc

toolchain=$project/cmake/mingw-w64-x86_64.cmake
prefix=$cache/prefix
host=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
jobs=$(nproc)

if [[ ! -d src/qt6-base ]]; then
    (cd src && dpkg-source --no-check -x qt6-base_6.4.2+dfsg-10.dsc qt6-base >/dev/null)
fi
if [[ ! -f $prefix/bin/Qt6Core.dll ]]; then
    rm -rf build-qt && mkdir build-qt
    # tabletevent: Debian's +dfsg source drops wintab.h. direct2d stays on (the Windows plugin's
    # DirectWrite font database needs it); only direct2d1_1 goes.
    (cd build-qt && "$cache/src/qt6-base/configure" -prefix "$prefix" -xplatform win32-g++ -release -shared \
        -nomake examples -nomake tests -no-opengl -no-dbus -no-icu -no-feature-sql -no-feature-printsupport \
        -no-feature-xml -no-feature-concurrent -no-feature-tabletevent -no-feature-androiddeployqt \
        -no-feature-vulkan -no-feature-direct2d1_1 -qt-zlib -qt-pcre -qt-libpng -no-libjpeg -qt-freetype \
        -qt-harfbuzz -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${host[@]}")
    cmake --build build-qt --parallel "$jobs"
    cmake --install build-qt
fi

if [[ ! -f $prefix/lib/libQCoro6Core.a ]]; then
    rm -rf src/qcoro-0.12.0 build-qcoro
    tar -xzf src/qcoro_0.12.0.orig.tar.gz -C src
    # Static: QCoro 0.12's Windows DLL lacks the exports of some awaiters.
    cmake -S src/qcoro-0.12.0 -B build-qcoro -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DWIN_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" "${host[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
        -DUSE_QT_VERSION=6 -DBUILD_SHARED_LIBS=OFF -DQCORO_BUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
        -DQCORO_WITH_QTDBUS=OFF -DQCORO_WITH_QTWEBSOCKETS=OFF -DQCORO_WITH_QTQUICK=OFF -DQCORO_WITH_QML=OFF
    cmake --build build-qcoro --parallel "$jobs"
    cmake --install build-qcoro
fi

find "$prefix" \( -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
tar -cJf qt6.4.2-qcoro0.12-mingw-x64.tar.xz prefix
echo "Windows toolchain ready: QUELMAR_WINDOWS_TOOLCHAIN=$cache bash scripts/windows-build.sh"
