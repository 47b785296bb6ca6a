#!/usr/bin/env bash
# Builds the Windows program, its tests and its installer (scripts/windows-build.sh), then runs
# them under Wine in a fresh private prefix: every test executable, the real program answering a
# phone from Linux, and the installer installed silently, its program checked the same way and
# uninstalled again. Wine needs an X display: a private one is started when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."

QUELMAR_WITH_DESKTOP_TESTS=1 QUELMAR_WITH_WINDOWS=1 bash scripts/bootstrap.sh
if [[ -z ${DISPLAY:-} ]]; then
    exec bash scripts/desktop-session.sh bash "$0" "$@"
fi

bash scripts/windows-build.sh

export WINEPREFIX=$PWD/build/windows/wineprefix
wine=scripts/wine-run.sh
rm -rf "$WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver -w
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

# Each test executable runs once, whole: a Wine process start costs seconds. The service log
# goes to the executable's log file; what gtest says of the outcome is shown.
logs=build/windows/test-logs
mkdir -p "$logs"
failed=()
for test in build/windows/bin/*_tests.exe; do
    name=$(basename "$test" .exe)
    if "$wine" "$test" --gtest_brief=1 --gtest_color=no >"$logs/$name.log" 2>&1; then
        echo "$name: $(grep -E '^\[  PASSED  \]' "$logs/$name.log" | tr -d '\r')" \
            "$(grep -E '^\[  SKIPPED \] [0-9]' "$logs/$name.log" | tr -d '\r')"
    else
        grep -E -A12 'Failure|FAILED|exception|error:' "$logs/$name.log" | tr -d '\r' | head -n 80
        failed+=("$name")
    fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "Failed under Wine: ${failed[*]} (logs in $logs)" >&2
    exit 1
fi

# The built program, then the installed one, answer a phone on Linux loopback.
program_check() {
    python3 scripts/phone-check.py --power-line "shutdown /s /f /t 0" --stop kill -- "$wine" "$1"
}
"$wine" build/windows/bin/quelmar_desktop.exe --version | tr -d '\r' | grep -qx "Quelmar Desktop $(
    sed -n 's/^project(quelmar_desktop VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
program_check build/windows/bin/quelmar_desktop.exe

installer=$(ls build/windows/quelmar_desktop-*-win64.exe)
"$wine" "$installer" /S
/usr/lib/wine/wineserver -w
# The user's own programs folder: nothing needed administrator rights.
installed=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Programs/Quelmar Desktop' -type d | head -n 1)
[[ -n $installed ]] || { echo "The installer did not install into the user's programs folder." >&2; exit 1; }
for file in quelmar_desktop.exe Qt6Widgets.dll platforms/qwindows.dll assets/config/deployment.json Uninstall.exe; do
    [[ -f $installed/$file ]] || { echo "The installer left out $file." >&2; exit 1; }
done
find "$WINEPREFIX/drive_c/users" -name 'Quelmar Desktop.lnk' | grep -q . || { echo "No Start-menu entry." >&2; exit 1; }
"$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\app.quelmar.QuelmarDesktop' \
    /v UninstallString >/dev/null
program_check "$installed/quelmar_desktop.exe"

"$wine" "$installed/Uninstall.exe" /S
/usr/lib/wine/wineserver -w
if [[ -e $installed ]] || find "$WINEPREFIX/drive_c/users" -name 'Quelmar Desktop.lnk' | grep -q .; then
    echo "The uninstaller left files behind." >&2
    exit 1
fi
if "$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\app.quelmar.QuelmarDesktop' \
    >/dev/null 2>&1; then
    echo "The uninstaller left its registry key behind." >&2
    exit 1
fi
echo "Windows checked under Wine: the tests pass, the program and the installed program answer a phone, the uninstaller cleans up."
