#!/usr/bin/env bash
# Builds the Debian package: build/package/quelmar-desktop_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."

QUELMAR_WITH_PACKAGING=1 bash scripts/bootstrap.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUELMAR_BUILD_TESTS=OFF >/dev/null
cmake --build build/package -j "$(nproc)"
(cd build/package && cpack -G DEB >/dev/null)
ls build/package/quelmar-desktop_*.deb
