#!/usr/bin/env bash
# Runs a command on a private X desktop: Xvfb, the openbox window manager and the trayer tray
# host, as the desktop tests need; all three end with the command. Usage: desktop-session.sh CMD...
set -euo pipefail

display=90
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do
    display=$((display + 1))
done
export DISPLAY=:$display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
openbox >/dev/null 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype pixel --width 120 --height 28 --transparent false \
    --tint 0x333333 >/dev/null 2>&1 &
pids+=($!)
# The tray is ready when it owns the system-tray selection.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && xwininfo -root -tree 2>/dev/null | grep -q -i trayer && break
    sleep 0.1
done

"$@"
