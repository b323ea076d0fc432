#!/usr/bin/env bash
# Runs a command against a private X server: Xvfb with the openbox window manager and a tray
# host (trayer), on the first free display number. Everything started here is stopped on exit.
set -u
display=""
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "with-xserver: no free display number" >&2; exit 1; }
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; }
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display" QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
openbox >/dev/null 2>&1 &
pids+=($!)
# XSERVER_TRAY=none leaves the tray out, as on a desktop without a notification area.
if [ "${XSERVER_TRAY:-}" != none ] && command -v trayer >/dev/null; then
    trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 \
        --SetDockType true >/dev/null 2>&1 &
    pids+=($!)
fi
sleep 1
"$@"
