#!/usr/bin/env bash
# Files on the command line, and one instance per user: the first start adds the media file it
# is given; later starts hand their files to the running window and end with 0. A media file
# given to a second start appears in the first one's playlist; a playlist given to a third start
# is opened there after the save question (answered No).
set -u
. "$(dirname "$0")/lib.bash"
velloren=$(realpath "$1")
shots=$E2E_WORK
dir=$(cd "$(mktemp -d)" && pwd -P)
E2E_TEMP+=("$dir")
head -c 64 /dev/urandom >"$dir/alpha.mp3"
head -c 64 /dev/urandom >"$dir/beta.wav"
# The playlist's entries are files that exist: entries whose files are gone are drawn grey once
# the program has looked for them, and the rows are read by their yellow text.
head -c 64 /dev/urandom >"$dir/one.mp3"
head -c 64 /dev/urandom >"$dir/two.mp3"
printf '<ASX version="3">\r\n<ref href="%s/one.mp3"/>\r\n<ref href="%s/two.mp3"/>\r\n' \
    "$dir" "$dir" >"$dir/list.asx"
printf '<ASX version="3">\r\n</ASX>\r\n' >"$dir/empty.asx"

cd "$dir" || fail "no folder"
"$velloren" alpha.mp3 >"${E2E_LOG:-/dev/null}" 2>&1 &
VELLOREN_PID=$!
win=$(wait_window '^Velloren$') || fail "no main window appeared"
wait_main_window "$win" || fail "the main window did not settle"
read -r x y < <(window_pos "$win")

# Share of yellow (entry text) pixels in playlist row $1 of a fresh screenshot $2.
row_text() { import -window root "$2" && playlist_row_text "$x" "$y" "$1" "$2"; }
# Whether playlist row $1 shows text ($2 = 1) or none ($2 = 0).
row_is() {
    if has_text "$(row_text "$1" "$shots/instance.png")"; then [ "$2" = 1 ]; else [ "$2" = 0 ]; fi
}
# Waits until playlist row $1 shows text ($2 = 1) or none ($2 = 0).
wait_row() { wait_for row_is "$@"; }
# Runs a later start with the given arguments; it must end by itself with 0.
later_start() {
    "$velloren" "$@" >>"${E2E_LOG:-/dev/null}" 2>&1 &
    local pid=$!
    wait_exit "$pid" 15 || { kill "$pid"; fail "a later start ($*) did not end"; }
    wait "$pid" || fail "a later start ($*) ended with $?"
}

wait_row 0 1 || fail "the file on the command line is not in the playlist"
wait_row 1 0 || fail "more than one entry was added at start"
later_start beta.wav
wait_row 1 1 || fail "the second start's file did not reach the playlist"
wait_row 2 0 || fail "more than one entry was handed over"
kill -0 "$VELLOREN_PID" 2>/dev/null || fail "the first instance ended"

# The playlist now has unsaved changes: opening one asks first.
later_start list.asx
box=$(wait_other_window '^Velloren$' "$win") || fail "no save question appeared"
xdotool windowactivate --sync "$box" key --clearmodifiers n
wait_row 1 1 || fail "the playlist handed over was not opened"
wait_row 2 0 || fail "the playlist kept entries of the old list"
import -window root "$shots/instance-opened.png"

# Garbage on the channel changes nothing and the program still answers.
printf 'garbage\0' | timeout 5 python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); s.sendall(sys.stdin.buffer.read())
s.close()' "$XDG_RUNTIME_DIR/velloren/instance" || fail "could not reach the channel"
later_start empty.asx
wait_row 0 0 || fail "the empty playlist was not opened after the garbage message"
kill -0 "$VELLOREN_PID" 2>/dev/null || fail "the first instance ended"
echo "PASS"
