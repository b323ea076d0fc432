#!/usr/bin/env bash
# The transport strip as a user meets it: a click on a playlist entry shows it at the main
# window's corner with the stop lamp red; its play zone starts the preview and the play lamp
# turns lime; its stop zone ends the preview; Ctrl drags it. The tray icon's menu switches to
# the loose buttons and ends the program (after asking about the unsaved playlist).
set -u
. "$(dirname "$0")/lib.bash"
velloren=$(realpath "$1")
shots=$E2E_WORK
dir=$(cd "$(mktemp -d)" && pwd -P)
E2E_TEMP+=("$dir")
# A 20 s video from the tests' media (CTest makes it before this test).
cp "${VELLOREN_TEST_MEDIA:-}/clip.avi" "$dir/clip.avi" || fail "no test video"

# Prints "id X Y WIDTH HEIGHT" for each visible window of the program.
windows() {
    for w in $(xdotool search --onlyvisible --pid "$VELLOREN_PID" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        echo "$w $X $Y $WIDTH $HEIGHT"
    done
}
# Prints "X Y" of the visible window of the given size, nothing when there is none.
window_of_size() { windows | awk -v w="$1" -v h="$2" '$4 == w && $5 == h { print $2, $3; exit }'; }
# Waits for a visible window of the given size; prints "X Y" of it.
wait_window_of_size() {
    local at=""
    shown() { at=$(window_of_size "$1" "$2"); [ -n "$at" ]; }
    wait_for shown "$1" "$2" || return 1
    echo "$at"
}
# Waits for the program to show $1 visible windows.
wait_window_count() {
    count_is() { [ "$(windows | wc -l)" -eq "$1" ]; }
    wait_for count_is "$1"
}

# The file browser starts in the program's current directory.
cd "$dir" || fail "no folder"
start_velloren "$velloren"
win=$(wait_window '^Velloren$') || fail "no main window appeared"
wait_main_window "$win" || fail "the main window did not settle"
# The window stays where the program centred it: the transport buttons show above the preview
# window where the two overlap.
read -r x y < <(window_pos "$win")

# Double-click the video in the file list, then click its playlist entry once it shows.
xdotool mousemove $((x + 373)) $((y + 129)) click --repeat 2 --delay 60 1
entry_shown() {
    import -window root -crop "540x13+$((x + 222))+$((y + 384))" "$shots/transport-entry.png"
    convert "$shots/transport-entry.png" -fuzz 25% -fill black +opaque yellow -fill white \
        -opaque yellow -format '%[fx:mean>0.01]' info: | grep -q 1
}
wait_for entry_shown || fail "the double-clicked file did not reach the playlist"
xdotool mousemove $((x + 280)) $((y + 390)) click 1
read -r sx sy < <(wait_window_of_size 215 65)
import -window root "$shots/transport-clicked.png"
[ -n "${sx:-}" ] || fail "no transport strip appeared"
[ "$sx" -eq "$x" ] && [ "$sy" -eq "$y" ] || fail "strip at $sx,$sy, not at the corner $x,$y"
[ -z "$(window_of_size 45 65)" ] || fail "the loose pause window shows in the locked layout"
import -window root "$shots/transport-strip.png"
wait_pixel $((x + 160)) $((y + 20)) ff0000 || fail "the stop lamp is not red"
[ "$(pixel $((x + 16)) $((y + 20)))" = "000000" ] || fail "the pause bars are not black"
[ "$(pixel $((x + 88)) $((y + 17)))" = "000000" ] || fail "the play triangle is not black"
[ "$(pixel $((x + 50)) $((y + 20)))" != "f6f7f9" ] || fail "the strip's ground is not cut away"

# The play zone starts the preview; the player's notification lights the play lamp.
before=$(windows | wc -l)
xdotool mousemove $((x + 90)) $((y + 30)) click 1
wait_pixel $((x + 88)) $((y + 17)) 00ff00 || fail "the play lamp did not turn lime"
[ "$(pixel $((x + 160)) $((y + 20)))" = "000000" ] || fail "the stop lamp stayed lit"
import -window root "$shots/transport-playing.png"
playing=$(windows | wc -l)
[ "$playing" -gt "$before" ] || fail "no preview window appeared"

# The pause zone pauses: the pause lamp turns yellow.
xdotool mousemove $((x + 20)) $((y + 20)) click 1
wait_pixel $((x + 16)) $((y + 20)) ffff00 || fail "the pause lamp did not turn yellow"

# A stopped engine holds nothing up: the folder tree takes a click and the pause zone resumes
# at once, although the engine cannot read a word (the window waits on no answer of it).
engine=$(pgrep -P "$VELLOREN_PID" -x velloren-engine) || fail "no engine process"
kill -STOP "$engine"
xdotool mousemove $((x + 60)) $((y + 161)) click 1
WAIT_SECONDS=3 wait_pixel $((x + 60)) $((y + 161)) 308dc8 ||
    fail "the folder tree did not answer while the engine was stopped"
xdotool mousemove $((x + 20)) $((y + 20)) click 1
WAIT_SECONDS=3 wait_pixel $((x + 88)) $((y + 17)) 00ff00 ||
    fail "the pause zone did not resume while the engine was stopped"
import -window root "$shots/transport-engine-stopped.png"
kill -CONT "$engine"

# The stop zone stops: the preview window goes, the stop lamp turns red again.
xdotool mousemove $((x + 160)) $((y + 30)) click 1
wait_pixel $((x + 160)) $((y + 20)) ff0000 || fail "the stop lamp did not turn red"
wait_window_count "$before" || fail "the preview window is still shown after stop"

# Ctrl + drag on the strip moves it and starts nothing. The window manager's move follows the
# pointer once it has taken it over: the pointer keeps moving to the target until it has.
xdotool mousemove $((x + 160)) $((y + 20)) keydown ctrl mousedown 1
strip_followed() {
    xdotool mousemove $((x + 199)) $((y + 80)) mousemove $((x + 200)) $((y + 80))
    [ "$(window_of_size 215 65)" = "$((x + 40)) $((y + 60))" ]
}
wait_for strip_followed
moved=$?
xdotool mouseup 1 keyup ctrl
[ "$moved" -eq 0 ] ||
    fail "Ctrl + drag by 40,60 moved the strip from $x,$y to $(window_of_size 215 65)"
[ "$(windows | wc -l)" -eq "$before" ] || fail "Ctrl + press started a preview"

# The tray icon: a left click opens the menu at the cursor.
read -r ix iy < <(windows | awk '$4 >= 16 && $4 <= 64 && $5 <= 64 { print $2 + int($4 / 2), $3 + int($5 / 2); exit }')
[ -n "${ix:-}" ] || fail "no tray icon"
menu_at() { windows | awk '$4 > 64 && $4 < 400 && $5 > 60 && $5 < 200 { print $2, $3, $4, $5; exit }'; }
open_menu() {
    xdotool mousemove "$ix" "$iy" click 1
    menu_shown() { menu=$(menu_at); [ -n "$menu" ]; }
    wait_for menu_shown
}
open_menu || fail "a click on the tray icon showed no menu"
import -window root "$shots/transport-menu.png"
read -r mx my mw mh <<<"$menu"
# Six items: Minimize, Restore, a line, Locked Controls, a line, Exit. Locked Controls sits just
# below the middle of the menu, Exit at its bottom.
xdotool mousemove $((mx + mw / 2)) $((my + mh * 55 / 100)) click 1
loose_in_row() {
    [ "$(window_of_size 45 65)" = "$x $y" ] && [ "$(window_of_size 40 39)" = "$((x + 45)) $y" ] &&
        [ "$(window_of_size 215 65)" = "$((x + 55)) $y" ]
}
wait_for loose_in_row || fail "loose buttons at $(window_of_size 45 65), $(window_of_size 40 39),
    $(window_of_size 215 65), not in a row at $x,$y"
wait_pixel $((x + 55 + 56)) $((y + 20)) ff0000 || fail "the lone stop lamp is not red"
import -window root "$shots/transport-loose.png"

open_menu || fail "a second click on the tray icon showed no menu"
read -r mx my mw mh <<<"$menu"
xdotool mousemove $((mx + mw / 2)) $((my + mh - 10)) click 1
# The playlist is not saved: Exit asks as the close tile does, and No ends the program.
box=$(wait_other_window '^Velloren$' "$win") || fail "Exit with an unsaved playlist asked nothing"
xdotool windowactivate --sync "$box" key n
wait_exit "$VELLOREN_PID" 5 || fail "Exit did not end the program"
echo "transport: ok"
