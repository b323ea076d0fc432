#!/usr/bin/env bash
# The main window as a user meets it: one window, centred, shaped; dragged by its title strip;
# closed by its close tile.
set -u
. "$(dirname "$0")/lib.bash"
velloren=$1
shots=$E2E_WORK

start_velloren "$velloren"
win=$(wait_window '^Velloren$') || fail "no main window appeared"
wait_main_window "$win" || fail "the main window did not settle"
visible=0
for w in $(xdotool search --onlyvisible --pid "$VELLOREN_PID" 2>/dev/null); do
    # The tray icon is a small window docked in the tray; count only the program's own windows.
    width=$(xdotool getwindowgeometry --shell "$w" | awk -F= '/^WIDTH=/{print $2}')
    [ "${width:-0}" -gt 64 ] && visible=$((visible + 1))
done
[ "$visible" -eq 1 ] || fail "expected one visible window, found $visible"
xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "window shows in the taskbar"

read -r x y < <(window_pos "$win")
screen=$(xdpyinfo | awk '/dimensions:/{print $2}')
sw=${screen%x*}; sh=${screen#*x}
[ "$x" -eq $(((sw - 808) / 2)) ] && [ "$y" -eq $(((sh - 627) / 2)) ] ||
    fail "window at $x,$y is not centred on ${sw}x${sh}"
import -window root "$shots/frame.png"

# Inside the panel the skin's navy shows; in the cut-away corner the desktop (black) does.
inside=$(pixel $((x + 600)) $((y + 300)))
corner=$(pixel $((x + 100)) $((y + 40)))
[ "$corner" = "000000" ] || fail "cut-away corner shows $corner, not the desktop"
[ "$inside" != "000000" ] || fail "the panel is not painted"

# Presses the left button at ($1, $2) and waits until the program has the press. On a press in
# the window the window manager holds the pointer until it has handed the press on to the
# program, and a release or press that comes meanwhile is lost: the program would see the
# button held from then on. The program stamps the window's user time with each press it
# handles, so a new stamp means the pointer is free again.
user_time() { xprop -id "$win" _NET_WM_USER_TIME 2>/dev/null | awk -F' = ' 'NF > 1 {print $2}'; }
press_at() {
    local before
    before=$(user_time)
    xdotool mousemove "$1" "$2" mousedown 1
    stamped() { [ "$(user_time)" != "$1" ]; }
    wait_for stamped "$before"
}

# Drags the title strip from (x + 500, y + 6) by ($1, $2), the window standing at (x, y). The
# window manager's move follows the pointer once it has taken the pointer over, so the pointer
# keeps moving to the target until the window has followed it there.
title_drag() {
    local to="$((x + $1)) $((y + $2))"
    xdotool mousemove $((x + 500)) $((y + 6)) mousedown 1
    followed() {
        xdotool mousemove $((x + 499 + $1)) $((y + 6 + $2)) mousemove $((x + 500 + $1)) $((y + 6 + $2))
        [ "$(window_pos "$win")" = "$to" ]
    }
    wait_for followed "$1" "$2"
    local ok=$?
    xdotool mouseup 1
    return $ok
}

# Drag the title strip by (60, 45).
title_drag 60 45 || fail "drag by 60,45 moved the window from $x,$y to $(window_pos "$win")"
x=$((x + 60)); y=$((y + 45))

# A drag on the skin elsewhere does not move it: a title drag by (10, 7) that follows it, handled
# after it, brings the window to 10, 7 from where it stood.
press_at $((x + 600)) $((y + 590)) || fail "the press on the skin did not reach the program"
xdotool mousemove $((x + 650)) $((y + 560)) mouseup 1
title_drag 10 7 || fail "a drag on the skin moved the window"
nx=$((x + 10)); ny=$((y + 7))

# The close tile ends the program (nothing to save).
press_at $((nx + 768)) $((ny + 8)) || fail "the press on the close tile did not reach the program"
xdotool mouseup 1
wait_exit "$VELLOREN_PID" 5 || fail "the close tile did not end the program"
echo "frame: ok"
