#!/usr/bin/env bash
# A broken playlist made whole again as a user does it: a playlist from Windows and from a disk
# that is gone is opened, its entries show grey, Find Missing Files... is chosen from the
# playlist's right-click menu, the music folder typed into the folder dialog, the summary
# answered OK, and the playlist saved with Ctrl+S; the saved file names the files where they are
# now, and the entry found nowhere as it was. (That the found entries keep what they carried is
# held in tst_repair, on the list itself.)
set -u
# AT-SPI (to choose the menu item by its name) needs a session bus of its own.
if [ -z "${E2E_PRIVATE_BUS:-}" ]; then
    exec env E2E_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
. "$(dirname "$0")/lib.bash"
velloren=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
menu_item="/usr/bin/python3 $here/menu_item.py"
shots=$E2E_WORK
dir=$(cd "$(mktemp -d)" && pwd -P)
E2E_TEMP+=("$dir")

mkdir -p "$dir/Music/Ann/Green" "$dir/Music/Ann/Blue" "$dir/Music/Bob"
for f in "Ann/Green/01 Intro.mp3" "Ann/Blue/01 Intro.mp3" "Bob/02 Song.mp3"; do
    head -c 64 /dev/urandom >"$dir/Music/$f"
done
printf '#EXTM3U\n#EXTINF:61,Ann - Intro\nC:\\Users\\Pat\\Music\\Ann\\Green\\01 Intro.mp3\n' \
    >"$dir/broken.m3u8"
printf '#EXTINF:185,Bob - Song\n/media/olddisk/Music/Bob/02 Song.mp3\n' >>"$dir/broken.m3u8"
printf '#EXTINF:20,Nobody - Gone\n/media/olddisk/Music/Gone.mp3\n' >>"$dir/broken.m3u8"

cd "$dir" || fail "no folder"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$velloren" "$dir/broken.m3u8" >"$E2E_LOG" 2>&1 &
VELLOREN_PID=$!
win=$(wait_window '^Velloren$') || fail "no main window appeared"
wait_main_window "$win" || fail "the main window did not settle"
read -r x y < <(window_pos "$win")

# Share of grey (missing entry) and of yellow (present entry) text pixels in playlist row $1
# of screenshot $2.
row_colour() {
    convert "$2" -crop "540x13+$((x + 222))+$((y + 384 + 13 * $1))" +repage -fuzz 12% \
        -fill black +opaque "$3" -fill white -opaque "$3" -format '%[fx:mean]' info:
}
greyed() {
    import -window root "$shots/$1.png"
    for r in 0 1 2; do
        has_text "$(row_colour "$r" "$shots/$1.png" '#c0c0c0')" || return 1
    done
}
# The three entries are drawn grey once the program has looked for their files.
wait_for greyed opened || fail "the opened playlist's missing entries are not shown grey"

# The program is on the accessibility bus before its menu is opened.
/usr/bin/python3 "$here/accessible_names.py" "$VELLOREN_PID" >/dev/null ||
    fail "the program is not on the accessibility bus"
# The right-click menu, and its item chosen by name.
xdotool mousemove $((x + 300)) $((y + 384 + 6)) click 3
$menu_item "$VELLOREN_PID" "Find Missing Files..." || fail "no Find Missing Files... in the menu"
# The folder dialog: the music folder typed in.
dialog=$(wait_other_active "$win") || fail "no folder dialog appeared"
import -window root "$shots/folder-dialog.png"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$dir/Music"
xdotool key Return
# The summary, with OK the default button.
summary_shown() {
    local id
    id=$(xdotool getactivewindow 2>/dev/null) && [ "$id" != "$win" ] && [ "$id" != "$dialog" ] &&
        [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == "Find Missing Files"* ]]
}
wait_for summary_shown || fail "no summary of the found files appeared"
import -window root "$shots/summary.png"
xdotool key Return
summary_gone() { ! xdotool search --onlyvisible --name '^Find Missing Files' >/dev/null 2>&1; }
wait_for summary_gone || fail "the summary stayed"

# Two entries are found and drawn as present (the first, current, in the highlight's colours);
# the third stays grey.
found_shown() {
    import -window root "$shots/found.png"
    has_text "$(row_colour 0 "$shots/found.png" white)" &&
        has_text "$(row_colour 1 "$shots/found.png" yellow)" &&
        has_text "$(row_colour 2 "$shots/found.png" '#c0c0c0')"
}
wait_for found_shown || fail "the found entries are not shown as present"

# Ctrl+S writes the playlist to its own file, in its own format.
before=$(stat -c %Y.%s "$dir/broken.m3u8")
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
xdotool key ctrl+s
rewritten() { [ "$(stat -c %Y.%s "$dir/broken.m3u8")" != "$before" ]; }
wait_for rewritten || fail "the playlist was not saved: $(cat "$dir/broken.m3u8")"
entries=$(grep -v '^#' "$dir/broken.m3u8")
# The M3U8 writer names files below the playlist's folder relative to it.
expected=$(printf '%s\n' "Music/Ann/Green/01 Intro.mp3" "Music/Bob/02 Song.mp3" \
    "/media/olddisk/Music/Gone.mp3")
[ "$entries" = "$expected" ] ||
    fail "saved entries differ; got:
$entries
expected:
$expected"
# Saved: the close tile ends the program at once.
xdotool mousemove $((x + 768)) $((y + 8)) click 1
wait_exit "$VELLOREN_PID" 5 || fail "the close tile did not end the program"
echo "repair: ok"
