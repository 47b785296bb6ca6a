#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh built: its desktop entry and metainfo
# validate, lintian finds no error, and (as root) it installs, its program answers a phone
# headless in dry-run mode on loopback, and it uninstalls cleanly.
set -euo pipefail
cd "$(dirname "$0")/.."

deb=$(ls build/package/quelmar-desktop_*.deb)
desktop-file-validate packaging/linux/app.quelmar.QuelmarDesktop.desktop
appstreamcli validate --no-net build/package/packaging/app.quelmar.QuelmarDesktop.metainfo.xml
lintian --fail-on error --suppress-tags-from-file packaging/linux/lintian-suppressions "$deb"

if [[ $(id -u) -ne 0 ]]; then
    echo "Not root: the install check is left out (dpkg -i needs root)."
    exit 0
fi
dpkg -i "$deb" >/dev/null
trap 'dpkg -r quelmar-desktop >/dev/null 2>&1 || true' EXIT
python3 scripts/phone-check.py -- /usr/bin/quelmar_desktop
dpkg -r quelmar-desktop >/dev/null
trap - EXIT
if [[ -e /usr/bin/quelmar_desktop || -d /usr/lib/quelmar_desktop || -d /usr/share/quelmar_desktop ]]; then
    echo "The package left files behind after removal." >&2
    exit 1
fi
echo "Package checked: validators and lintian clean, installs, answers a phone, uninstalls."
