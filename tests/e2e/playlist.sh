#!/usr/bin/env bash
# The playlist as a user builds it: two files double-clicked from the file browser, a third
# dragged in, one entry dragged inside the playlist, saved through the Save button and its
# dialog, cleared, and opened again.
set -u
. "$(dirname "$0")/lib.bash"
velloren=$(realpath "$1")
shots=$E2E_WORK
dir=$(cd "$(mktemp -d)" && pwd -P)
E2E_TEMP+=("$dir")
for f in alpha.mp3 beta.wav gamma.avi notes.txt; do head -c 64 /dev/urandom >"$dir/$f"; done

# The file browser starts in the program's current directory.
cd "$dir" || fail "no folder"
start_velloren "$velloren"
win=$(wait_window '^Velloren$') || fail "no main window appeared"
wait_main_window "$win" || fail "the main window did not settle"
read -r x y < <(window_pos "$win")

# Share of yellow (entry text) pixels in playlist row $1 of screenshot $2.
row_text() { playlist_row_text "$x" "$y" "$1" "$2"; }
# Takes screenshot $1 and prints the text share of each of the first five playlist rows.
rows() {
    import -window root "$shots/$1.png"
    for r in 0 1 2 3 4; do printf '%s ' "$(row_text "$r" "$shots/$1.png")"; done
}
# How many of the first five rows hold text, in screenshot $1.
count_rows() {
    local n=0
    for v in $(rows "$1"); do has_text "$v" && n=$((n + 1)); done
    echo "$n"
}
# Waits for the playlist to show $1 entries; the last screenshot is $2.
wait_rows() {
    shows() { [ "$(count_rows "$2")" -eq "$1" ]; }
    wait_for shows "$@"
}

# Waits for the file dialog to take the focus from the main window, types a path into it and
# waits for the dialog to go.
answer_dialog() {
    local id
    id=$(wait_other_active "$win") || fail "no file dialog appeared"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key Return
    dialog_gone() { ! xdotool getwindowname "$id" >/dev/null 2>&1 || [ "$(xdotool getactivewindow)" = "$win" ]; }
    wait_for dialog_gone || fail "the file dialog stayed"
}

# The file list shows alpha.mp3, beta.wav and gamma.avi (not notes.txt), 13 pixels apart.
fx=$((x + 313 + 60)); fy=$((y + 121 + 8))
xdotool mousemove "$fx" "$fy" click --repeat 2 --delay 60 1
wait_rows 1 playlist-added || fail "first entry not shown"
xdotool mousemove "$fx" $((fy + 26)) click --repeat 2 --delay 60 1
wait_rows 2 playlist-added || fail "second entry not shown"

# A press on an entry selects it and a move starts its drag. The first drag happens while the
# program is held still, as a busy program is: it then gets the moves merged into one.
drag() { # from x y, to x y
    xdotool mousemove "$1" "$2" mousedown 1
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
    done
    xdotool mousemove $(($3 + 1)) "$4" mouseup 1
}
# Drag beta.wav onto the first entry: it lands before it. Then drag the last entry onto the
# first: [gamma, beta, alpha].
px=$((x + 300)); py=$((y + 384 + 6))
kill -STOP "$VELLOREN_PID"
drag "$fx" $((fy + 13)) "$px" "$py"
kill -CONT "$VELLOREN_PID"
wait_rows 3 playlist-dragged || fail "the dragged file is missing"
read -r -a before < <(rows playlist-dragged)
drag "$px" $((py + 26)) "$px" "$py"
# The first row changes once the drop is done; the saved file below shows the order.
moved() { read -r -a now < <(rows playlist-moved); [ "${now[0]}" != "${before[0]}" ]; }
wait_for moved || fail "the last entry was not moved to the top"
[ "$(count_rows playlist-moved)" -eq 3 ] || fail "the playlist does not hold three entries"

# Save: the dialog asks for a name; ".asx" is added.
xdotool mousemove $((x + 528)) $((y + 36)) click 1
answer_dialog "$dir/party"
saved() { [ -f "$dir/party.asx" ]; }
wait_for saved || fail "party.asx was not written"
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
wait_rows 0 playlist-cleared || fail "Clear left an entry"

# Open brings the entries back.
xdotool mousemove $((x + 480)) $((y + 36)) click 1
answer_dialog "$dir/party.asx"
wait_rows 3 playlist-opened || fail "the opened playlist does not show three entries"
cmp "$expected" "$dir/party.asx" || fail "opening changed the file"

# Nothing unsaved: the close tile ends the program at once.
xdotool mousemove $((x + 768)) $((y + 8)) click 1
wait_exit "$VELLOREN_PID" 5 || fail "the close tile did not end the program"
echo "playlist: ok"
