#!/usr/bin/env bash
# Installs what the build and the tests need on Debian or Ubuntu, only what is missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qcoro-qt6-dev libgtest-dev libgmock-dev)
if [[ "${QUELMAR_WITH_FUZZERS:-0}" == 1 ]]; then
    packages+=(clang libclang-rt-14-dev)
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
