#!/usr/bin/env bash
# The main window used from the keyboard alone, and read by a screen reader: the controls' names
# over AT-SPI, Tab round the window with the focus followed over AT-SPI, files added with Enter,
# an entry removed with Delete, the list saved with Ctrl+S, and the buttons' focus ring on screen.
set -u
# AT-SPI needs a session bus of its own, so the test neither needs nor touches the user's.
if [ -z "${E2E_PRIVATE_BUS:-}" ]; then
    exec env E2E_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
. "$(dirname "$0")/lib.bash"
velloren=$1
at="/usr/bin/python3 $(cd "$(dirname "$0")" && pwd)/accessible_names.py"
shots=$E2E_WORK
work=$(mktemp -d)
E2E_TEMP+=("$work")

mkdir "$work/music"
# 1 s tones from the tests' media (CTest makes it before this test).
for f in one.flac two.ogg three.wav; do
    cp "${VELLOREN_TEST_MEDIA:-}/beep.${f##*.}" "$work/music/$f" || fail "no test media for $f"
done
echo "not media" >"$work/music/notes.txt"

cd "$work/music"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_velloren "$velloren"
win=$(wait_window '^Velloren$') || fail "no main window appeared"
wait_main_window "$win" || fail "the main window did not settle"
read -r x y < <(window_pos "$win")

$at "$VELLOREN_PID" || fail "controls without their names on the accessibility bus"

xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
# The window opens with the focus on its first control; Tab goes round all of them (the Save
# button is hidden while the playlist is empty).
$at "$VELLOREN_PID" focus "Drive" || fail "the window does not open with the focus on the drives"
for name in "Folders" "File Type" "Files" "Playlist" "Clear List" "Open File" \
    "Select All Files" "UnSelect All Files" "Randomize Music List" \
    "Launch Media Player" "Drive"; do
    xdotool key Tab
    $at "$VELLOREN_PID" focus "$name" || fail "Tab did not reach $name"
done

# To the file list; select its files and add them with Enter.
xdotool key Tab Tab Tab
$at "$VELLOREN_PID" focus "Files" || fail "Tab did not come back to the file list"
xdotool key ctrl+a Return
# On to the playlist: the last entry (End selects it) removed with Delete.
xdotool key Tab
$at "$VELLOREN_PID" focus "Playlist" || fail "Tab did not reach the playlist"
xdotool key End Delete

# The focus ring of a button: Tab on to Clear List and look at its left edge.
xdotool key Tab
$at "$VELLOREN_PID" focus "Clear List" || fail "Tab did not reach Clear List"
wait_pixel $((x + 416 + 2)) $((y + 24 + 12)) ffff00 || fail "no focus ring on the focused button"
import -window root "$shots/keyboard-focus.png"

# Ctrl+S asks for a name (the list has none yet); type it and press Enter.
xdotool key ctrl+s
dialog=$(wait_window 'Save') || fail "Ctrl+S opened no save dialog"
import -window root "$shots/keyboard-save.png"
xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool key ctrl+a
xdotool type --delay 20 "$work/list.m3u8"
xdotool key Return
saved() { [ -s "$work/list.m3u8" ]; }
wait_for saved || fail "the playlist was not saved"
entries=$(grep -v '^#' "$work/list.m3u8" | grep -c .)
[ "$entries" -eq 2 ] || fail "saved $entries entries, expected 2: $(cat "$work/list.m3u8")"
grep -q 'one.flac' "$work/list.m3u8" && grep -q 'three.wav' "$work/list.m3u8" ||
    fail "saved list lacks the added files: $(cat "$work/list.m3u8")"
grep -q 'two.ogg' "$work/list.m3u8" && fail "Delete did not remove the last entry"
grep -q 'notes.txt' "$work/list.m3u8" && fail "the media filter let a text file through"

# A closed dialog gives the keys back to the main window (openbox hands the focus on only to
# windows in the taskbar, and the tray keeps the main window out of it).
$at "$VELLOREN_PID" focus "Clear List" || fail "the focus did not come back after the save dialog"
xdotool key ctrl+o
wait_window 'Open' >/dev/null || fail "Ctrl+O after the save dialog opened no open dialog"
xdotool key Escape
$at "$VELLOREN_PID" focus "Clear List" || fail "the focus did not come back after the open dialog"
xdotool key Tab
$at "$VELLOREN_PID" focus "Open File" || fail "Tab after the open dialog did not reach Open File"
echo "keyboard: ok"
