#!/usr/bin/env bash
# The unsaved playlist through the ways a user leaves it: Minimize and Restore from the tray
# keep the Save tile; a close whose save is cancelled, or whose file cannot be written, keeps the
# program open with the playlist (the close tile, then the window manager's close); the failed
# save names the file and the reason; Exit from the tray saves and ends the program.
set -u
. "$(dirname "$0")/lib.bash"
velloren=$(realpath "$1")
shots=$E2E_WORK
dir=$(cd "$(mktemp -d)" && pwd -P)
E2E_TEMP+=("$dir")
head -c 64 /dev/urandom >"$dir/alpha.mp3"

# Prints "id X Y WIDTH HEIGHT" for each visible window of the program.
windows() {
    for w in $(xdotool search --onlyvisible --pid "$VELLOREN_PID" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        echo "$w $X $Y $WIDTH $HEIGHT"
    done
}

cd "$dir" || fail "no folder"
# The file on the command line goes into the playlist: one unsaved entry.
"$velloren" alpha.mp3 >"$E2E_LOG" 2>&1 &
VELLOREN_PID=$!
win=$(wait_window '^Velloren$') || fail "no main window appeared"
wait_main_window "$win" || fail "the main window did not settle"
read -r x y < <(window_pos "$win")

# The Save tile's place on the screen, and a fresh picture of it in $1.
save_tile() { import -window root -crop "33x24+$((x + 512))+$((y + 24))" +repage "$1"; }
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
entry_shown() {
    import -window root "$shots/entry.png"
    has_text "$(playlist_row_text "$x" "$y" 0 "$shots/entry.png")"
}
wait_for entry_shown || fail "the file on the command line is not in the playlist"
save_tile "$shots/save-before.png"

# Minimize and Restore through the tray icon's menu.
read -r ix iy < <(windows | awk '$4 >= 16 && $4 <= 64 && $5 <= 64 { print $2 + int($4 / 2), $3 + int($5 / 2); exit }')
[ -n "${ix:-}" ] || fail "no tray icon"
menu_at() { windows | awk '$4 > 64 && $4 < 400 && $5 > 60 && $5 < 200 { print $2, $3, $4, $5; exit }'; }
open_menu() {
    xdotool mousemove "$ix" "$iy" click 1
    menu_shown() { menu=$(menu_at); [ -n "$menu" ]; }
    wait_for menu_shown
}
open_menu || fail "a click on the tray icon showed no menu"
read -r mx my mw mh <<<"$menu"
# Minimize is the menu's first item, Restore its second.
xdotool mousemove $((mx + mw / 2)) $((my + 12)) click 1
hidden() { ! xdotool search --onlyvisible --name '^Velloren$' 2>/dev/null | grep -qx "$win"; }
wait_for hidden || fail "Minimize left the main window shown"
open_menu || fail "a second click on the tray icon showed no menu"
read -r mx my mw mh <<<"$menu"
xdotool mousemove $((mx + mw / 2)) $((my + 12 + 24)) click 1
wait_main_window "$win" || fail "Restore did not bring the main window back"
read -r x y < <(window_pos "$win")
tile_back() { save_tile "$shots/save-after.png" && same_picture "$shots/save-before.png" "$shots/save-after.png"; }
wait_for tile_back || fail "the Save tile is gone after Restore"
import -window root "$shots/restored.png"

# Whether window $1 is no longer shown.
gone() { ! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1"; }
# Waits for a box beside the main window, keeps a picture of it as $2.png and answers it with
# key $1; returns once the box has gone.
answer_box() {
    local box
    box=$(wait_other_window '^Velloren$' "$win") || fail "no box appeared ($2)"
    import -window root "$shots/$2.png"
    xdotool windowactivate --sync "$box" key --clearmodifiers "$1"
    wait_for gone "$box" || fail "the box stayed ($2)"
}
answer_question() { answer_box "$1" "question-$2"; }
# Waits for the save dialog and gives it key $1, or types the name $2 when given.
answer_save_dialog() {
    local id
    id=$(wait_window '^Save As') || fail "no save dialog appeared"
    xdotool windowactivate --sync "$id"
    if [ -n "${2:-}" ]; then
        xdotool key --clearmodifiers ctrl+a
        xdotool type --delay 5 "$2"
    fi
    xdotool key --clearmodifiers "$1"
    wait_for gone "$id" || fail "the save dialog stayed"
}
# Whether only the main window is left: no dialog nor box of the program is shown.
back_to_main() {
    for id in $(xdotool search --onlyvisible --name '^(Save As|Velloren)' 2>/dev/null); do
        [ "$id" != "$win" ] && is_managed "$id" && return 1
    done
    return 0
}

# The close tile, Yes, then Escape in the save dialog: the program stays, the list with it.
xdotool mousemove $((x + 768)) $((y + 8)) click 1
answer_question y close-tile
answer_save_dialog Escape
wait_for back_to_main || fail "the main window did not come back after the cancelled save"
kill -0 "$VELLOREN_PID" 2>/dev/null || fail "a cancelled save ended the program"
wait_for entry_shown || fail "the playlist is gone after the cancelled save"
import -window root "$shots/after-cancel.png"

# The window manager's close (Alt+F4), Yes, then a name whose file cannot be written (a named
# pipe is there): after the overwrite question, the error names the file and the reason, and the
# program stays.
mkfifo "$dir/pipe.asx" || fail "no named pipe"
xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4
answer_question y window-manager
answer_save_dialog Return "$dir/pipe"
answer_question y overwrite
answer_box Return save-error
wait_for back_to_main || fail "the main window did not come back after the failed save"
kill -0 "$VELLOREN_PID" 2>/dev/null || fail "a failed save ended the program"
grep -q "velloren.files: save: stat($dir/pipe.asx): it is not a regular file" "$E2E_LOG" ||
    fail "the failed save was not logged"
[ -p "$dir/pipe.asx" ] || fail "the failed save replaced the named pipe"

# Exit from the tray, Yes, and a name that works: saved, and the program ends.
open_menu || fail "the tray icon showed no menu for Exit"
read -r mx my mw mh <<<"$menu"
xdotool mousemove $((mx + mw / 2)) $((my + mh - 10)) click 1
answer_question y exit
answer_save_dialog Return "$dir/list"
wait_exit "$VELLOREN_PID" 10 || fail "Exit did not end the program after the save"
grep -q "alpha.mp3" "$dir/list.asx" || fail "Exit's save did not write the playlist"
echo "savequestions: ok"
