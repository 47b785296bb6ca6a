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
home=$(mktemp -d)
port=$((20000 + RANDOM % 20000))
XDG_CONFIG_HOME=$home HOME=$home QUELMAR_DRY_RUN=1 /usr/bin/quelmar_desktop --headless --port "$port" \
    >"$home/out.log" 2>&1 &
pid=$!
reply=""
for _ in $(seq 50); do
    if { exec 3<>"/dev/tcp/127.0.0.1/$port"; } 2>/dev/null; then
        printf 'checkServerStatus' >&3
        read -r -t 5 -n 6 reply <&3 || true
        exec 3<&-
        break
    fi
    sleep 0.2
done
kill -TERM "$pid"
wait "$pid"
if [[ "$reply" != "online" ]]; then
    cat "$home/out.log"
    echo "The installed program did not answer the phone (got \"$reply\")." >&2
    exit 1
fi
dpkg -r quelmar-desktop >/dev/null
trap - EXIT
if [[ -e /usr/bin/quelmar_desktop || -d /usr/lib/quelmar_desktop || -d /usr/share/quelmar_desktop ]]; then
    echo "The package left files behind after removal." >&2
    exit 1
fi
rm -rf "$home"
echo "Package checked: validators and lintian clean, installs, answers a phone, uninstalls."
