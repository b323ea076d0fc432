#!/usr/bin/env bash
# Runs a command against a private X server: Xvfb with the openbox window manager and a tray
# host (trayer). The server picks a free display number itself and reports it once it accepts
# connections, so that runs side by side never race for a number; the command starts once the
# window manager and the tray manage the screen. Everything started here is stopped on exit.
set -u
pids=()
work=$(mktemp -d)
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Polls "$@" every 50 ms until it succeeds, for at most 60 s (a loaded machine can take many
# seconds to start a server); gives up at once when process $waited_pid has ended.
waited_pid=""
wait_until() {
    local deadline=$((SECONDS + 60))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        [ -z "$waited_pid" ] || kill -0 "$waited_pid" 2>/dev/null || return 1
        sleep 0.05
    done
}

# -noreset: by default the server resets when its last client goes, and a reset drops every
# connection still being set up. The probes below are short-lived clients, so one leaving
# while the window manager connects would reset the server under it ("Failed to open the
# display") whenever the probe happened to connect first.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
waited_pid=$!
wait_until grep -q . "$work/display" || { echo "with-xserver: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
# A runtime folder of its own: a Velloren already running for the user (or in another run beside
# this one) would otherwise take the programs started here as second instances.
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
waited_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_until wm_ready || {
    echo "with-xserver: the window manager did not start on $DISPLAY after ${SECONDS}s" >&2
    cat "$work/openbox.log" >&2
    exit 1
}
# XSERVER_TRAY=none leaves the tray out, as on a desktop without a notification area.
if [ "${XSERVER_TRAY:-}" != none ] && command -v trayer >/dev/null; then
    trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 \
        --SetDockType true >"$work/trayer.log" 2>&1 &
    pids+=($!)
    waited_pid=$!
    # The tray's panel window exists once it has taken the tray selection. (Under heavy load the
    # panel is at times left unmapped at 0,0 for good, so its being shown is not waited for.)
    wait_until xdotool search --classname '^panel$' ||
        { echo "with-xserver: the tray did not start after ${SECONDS}s" >&2; cat "$work/trayer.log" >&2; xwininfo -root -tree >&2; exit 1; }
fi
# In the background, so that a test stopped from outside (a CTest timeout) stops it too.
"$@" &
pids+=($!)
wait $!
