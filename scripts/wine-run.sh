#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own Wine prefix (build/windows/wineprefix),
# quietly. CTest uses it as the emulator of the Windows build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/windows/wineprefix}
export WINEDEBUG=-all
# Wine's own dialogs (Mono, Gecko) would wait for a click that never comes.
export WINEDLLOVERRIDES="mscoree,mshtml=;${WINEDLLOVERRIDES:-}"
exec /usr/lib/wine/wine64 "$@"
