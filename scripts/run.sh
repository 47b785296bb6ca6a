#!/usr/bin/env bash
# Installs what is missing, builds and starts Quelmar Desktop. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELMAR_BUILD_TESTS=OFF >/dev/null
cmake --build build/release

args=("$@")
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    args=(--headless "${args[@]}")
fi
exec build/release/host/quelmar_desktop "${args[@]}"
