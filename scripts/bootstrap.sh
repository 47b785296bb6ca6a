#!/usr/bin/env bash
# Installs what the build and the tests need on Debian or Ubuntu, only what is missing.
set -euo pipefail

# The icon font is embedded at build time; the Noto-less fonts draw Chinese and Hindi.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins qcoro-qt6-dev libgtest-dev libgmock-dev
    fonts-material-design-icons-iconfont fonts-dejavu-core fonts-wqy-microhei fonts-lohit-deva)
if [[ "${QUELMAR_WITH_FUZZERS:-0}" == 1 ]]; then
    packages+=(clang libclang-rt-14-dev)
fi
# What builds and checks the Debian package.
if [[ "${QUELMAR_WITH_PACKAGING:-0}" == 1 ]]; then
    packages+=(dpkg-dev file desktop-file-utils appstream lintian python3)
fi
# The Windows cross build, its installer, and Wine to run both.
if [[ "${QUELMAR_WITH_WINDOWS:-0}" == 1 ]]; then
    packages+=(g++-mingw-w64-x86-64-posix qt6-base-dev-tools nsis wine wine64 python3)
fi
# What rebuilds that toolchain from Debian's sources.
if [[ "${QUELMAR_WITH_WINDOWS_TOOLCHAIN:-0}" == 1 ]]; then
    packages+=(g++-mingw-w64-x86-64-posix qt6-base-dev-tools curl dpkg-dev xz-utils perl)
fi
# A private X desktop with a window manager and a tray, and hands and eyes to test on it.
if [[ "${QUELMAR_WITH_DESKTOP_TESTS:-0}" == 1 ]]; then
    packages+=(xvfb xauth x11-utils openbox trayer xdotool wmctrl imagemagick)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
