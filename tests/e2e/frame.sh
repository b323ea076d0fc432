#!/usr/bin/env bash
# The main window as a user meets it: one window, centred, shaped; dragged by its title strip;
# closed by its close tile.
set -u
. "$(dirname "$0")/lib.bash"
velloren=$1
# Screenshots stay in $E2E_SHOTS when it is set; otherwise they go with the run.
shots=${E2E_SHOTS:-$(mktemp -d)}
[ -n "${E2E_SHOTS:-}" ] || trap 'rm -rf "$shots"' EXIT

start_velloren "$velloren"
trap 'kill $VELLOREN_PID 2>/dev/null; [ -n "${E2E_SHOTS:-}" ] || rm -rf "$shots"' EXIT
win=$(wait_window '^Velloren$') || fail "no main window appeared"
sleep 1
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

# Drag the title strip by (60, 45).
xdotool mousemove $((x + 500)) $((y + 6)) mousedown 1
sleep 0.3
for step in 1 2 3 4 5 6; do xdotool mousemove $((x + 500 + step * 10)) $((y + 6 + step * 7 + (step > 5 ? 3 : 0))); sleep 0.1; done
xdotool mouseup 1
sleep 0.5
read -r nx ny < <(window_pos "$win")
[ "$nx" -eq $((x + 60)) ] && [ "$ny" -eq $((y + 45)) ] ||
    fail "drag by 60,45 moved the window from $x,$y to $nx,$ny"

# A drag on the skin elsewhere does not move it.
xdotool mousemove $((nx + 600)) $((ny + 590)) mousedown 1 mousemove $((nx + 650)) $((ny + 560)) mouseup 1
sleep 0.5
read -r mx my < <(window_pos "$win")
[ "$mx" -eq "$nx" ] && [ "$my" -eq "$ny" ] || fail "a drag on the skin moved the window"

# The close tile ends the program (nothing to save).
xdotool mousemove $((nx + 768)) $((ny + 8)) click 1
wait_exit "$VELLOREN_PID" 5 || fail "the close tile did not end the program"
echo "frame: ok"
