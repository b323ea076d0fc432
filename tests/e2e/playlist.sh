#!/usr/bin/env bash
# The playlist as a user builds it: two files double-clicked from the file browser, a third
# dragged in, one entry dragged inside the playlist, saved through the Save button and its
# dialog, cleared, and opened again.
set -u
. "$(dirname "$0")/lib.bash"
velloren=$(realpath "$1")
# Screenshots stay in $E2E_SHOTS when it is set; otherwise they go with the run.
shots=${E2E_SHOTS:-$(mktemp -d)}
dir=$(cd "$(mktemp -d)" && pwd -P)
trap '[ -n "${VELLOREN_PID:-}" ] && kill "$VELLOREN_PID" 2>/dev/null
      rm -rf "$dir"; [ -n "${E2E_SHOTS:-}" ] || rm -rf "$shots"' EXIT
for f in alpha.mp3 beta.wav gamma.avi notes.txt; do head -c 64 /dev/urandom >"$dir/$f"; done

# The file browser starts in the program's current directory.
cd "$dir" || fail "no folder"
start_velloren "$velloren"
win=$(wait_window '^Velloren$') || fail "no main window appeared"
sleep 1
read -r x y < <(window_pos "$win")

# Share of yellow (entry text) pixels in playlist row $1 of screenshot $2.
row_text() {
    convert "$2" -crop "540x13+$((x + 222))+$((y + 384 + 13 * $1))" +repage -fuzz 25% \
        -fill black +opaque yellow -fill white -opaque yellow -format '%[fx:mean]' info:
}
has_text() { awk -v v="$1" 'BEGIN { exit !(v > 0.01) }'; }

# Waits for the file dialog to take the focus from the main window and types a path into it.
answer_dialog() {
    local id=""
    for _ in $(seq 1 100); do
        id=$(xdotool getactivewindow 2>/dev/null)
        [ -n "$id" ] && [ "$id" != "$win" ] &&
            [ "$(xdotool getwindowpid "$id" 2>/dev/null)" = "$VELLOREN_PID" ] &&
            [ "$(xdotool getwindowname "$id" 2>/dev/null)" != Velloren ] && break
        id=""
        sleep 0.1
    done
    [ -n "$id" ] || fail "no file dialog appeared"
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key Return
    sleep 1
}

# The file list shows alpha.mp3, beta.wav and gamma.avi (not notes.txt), 13 pixels apart.
fx=$((x + 313 + 60)); fy=$((y + 121 + 8))
xdotool mousemove "$fx" "$fy" click --repeat 2 --delay 60 1
sleep 0.3
xdotool mousemove "$fx" $((fy + 26)) click --repeat 2 --delay 60 1
sleep 0.5
import -window root "$shots/playlist-added.png"
has_text "$(row_text 0 "$shots/playlist-added.png")" || fail "first entry not shown"
has_text "$(row_text 1 "$shots/playlist-added.png")" || fail "second entry not shown"
has_text "$(row_text 2 "$shots/playlist-added.png")" && fail "a third entry appeared"

# Drag beta.wav onto the first entry: it lands before it. Then drag the last entry onto the
# first: [gamma, beta, alpha].
drag() { # from x y, to x y
    xdotool mousemove "$1" "$2" mousedown 1
    sleep 0.2
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
        sleep 0.05
    done
    xdotool mousemove $(($3 + 1)) "$4"
    sleep 0.3
    xdotool mouseup 1
    sleep 0.5
}
px=$((x + 300)); py=$((y + 384 + 6))
xdotool mousemove "$fx" $((fy + 13)) click 1
sleep 0.3
drag "$fx" $((fy + 13)) "$px" "$py"
xdotool mousemove "$px" $((py + 26)) click 1
sleep 0.3
drag "$px" $((py + 26)) "$px" "$py"
import -window root "$shots/playlist-dragged.png"
has_text "$(row_text 2 "$shots/playlist-dragged.png")" || fail "the dragged file is missing"
has_text "$(row_text 3 "$shots/playlist-dragged.png")" && fail "a fourth entry appeared"

# Save: the dialog asks for a name; ".asx" is added.
xdotool mousemove $((x + 528)) $((y + 36)) click 1
answer_dialog "$dir/party"
[ -f "$dir/party.asx" ] || fail "party.asx was not written"
expected="$shots/expected.asx"
{
    printf '<ASX VERSION="3">\r\n  <Title></TITLE>\r\n  <AUTHOR>none</AUTHOR>\r\n'
    printf '  <ABSTRACT>none</ABSTRACT>\r\n  <REPEAT COUNT="1">\r\n'
    k=0
    for f in gamma.avi beta.wav alpha.mp3; do
        k=$((k + 1))
        printf '<ENTRY>\r\n   <! This is entry %d. (Note how comments work)>\r\n' "$k"
        printf '   <ref href="%s/%s" />\r\n   <TITLE>%s</TITLE>\r\n</ENTRY>\r\n' "$dir" "$f" "${f%%.*}"
    done
    printf '</REPEAT></ASX>\r\n'
} >"$expected"
cmp "$expected" "$dir/party.asx" || fail "party.asx differs from the expected text"

# Clear empties the playlist.
xdotool mousemove $((x + 432)) $((y + 36)) click 1
sleep 0.5
import -window root "$shots/playlist-cleared.png"
has_text "$(row_text 0 "$shots/playlist-cleared.png")" && fail "Clear left an entry"

# Open brings the entries back.
xdotool mousemove $((x + 480)) $((y + 36)) click 1
answer_dialog "$dir/party.asx"
import -window root "$shots/playlist-opened.png"
has_text "$(row_text 0 "$shots/playlist-opened.png")" || fail "opened playlist: first entry missing"
has_text "$(row_text 1 "$shots/playlist-opened.png")" || fail "opened playlist: second entry missing"
has_text "$(row_text 2 "$shots/playlist-opened.png")" || fail "opened playlist: third entry missing"
has_text "$(row_text 3 "$shots/playlist-opened.png")" && fail "opened playlist: a fourth entry"
cmp "$expected" "$dir/party.asx" || fail "opening changed the file"

# Nothing unsaved: the close tile ends the program at once.
xdotool mousemove $((x + 768)) $((y + 8)) click 1
wait_exit "$VELLOREN_PID" 5 || fail "the close tile did not end the program"
echo "playlist: ok"
