#!/usr/bin/env bash
# Drags between Velloren and another program, as with a file manager: a file and a folder
# dragged from the other program onto the playlist go in (the folder as its media files, by
# name, its subfolders too), Ctrl+Z and Ctrl+Shift+Z take the drop back and bring it again, and
# the playlist's entries dragged out reach the other program as file URLs.
set -u
. "$(dirname "$0")/lib.bash"
velloren=$(realpath "$1")
peer=${DNDPEER:?the drag-and-drop peer program}
shots=$E2E_WORK
dir=$(cd "$(mktemp -d)" && pwd -P)
E2E_TEMP+=("$dir")
mkdir -p "$dir/album/disc 2"
for f in one.mp3 album/b.mp3 album/a.wav album/notes.txt "album/disc 2/c.mp3"; do
    head -c 64 /dev/urandom >"$dir/$f"
done

cd "$dir" || fail "no folder"
start_velloren "$velloren"
win=$(wait_window '^Velloren$') || fail "no main window appeared"
wait_main_window "$win" || fail "the main window did not settle"
read -r x y < <(window_pos "$win")
# The other program's windows stand beside the main window, below its top.
if [ "$x" -ge 220 ]; then px=5; else px=$((x + 810)); fi
py=$((y + 380))

# Starts the peer ($1: source or target, then its arguments), waits for its window and moves
# it beside the main window; sets PEER to the window's id.
E2E_PEERS=()
# The test's own status reaches e2e_end, which keeps the evidence of a failure.
trap 'status=$?; kill "${E2E_PEERS[@]}" 2>/dev/null; (exit "$status"); e2e_end' EXIT
start_peer() {
    local mode=$1
    shift
    "$peer" "$mode" "$px" "$py" "$@" >>"$E2E_WORK/$mode.log" 2>&1 &
    E2E_PEERS+=($!)
    PEER=$(wait_window "^dndpeer $mode\$") || return 1
    xdotool windowmove "$PEER" "$px" "$py"
    moved() { local wx wy; read -r wx wy < <(window_pos "$PEER"); [ "$wx" -ge "$px" ] && [ "$wy" -ge "$py" ]; }
    wait_for moved
}
# The middle of window $1.
middle() {
    local wx wy
    read -r wx wy < <(window_pos "$1")
    echo $((wx + 100)) $((wy + 75))
}

# A press, then moves in steps (each one a motion event the drag follows); the release once
# "$5" (a word) shows in log $6: the window under the mouse has taken the drag.
drag() { # from x y, to x y, word, log
    xdotool mousemove "$1" "$2" mousedown 1
    for i in $(seq 1 12); do
        xdotool mousemove $(($1 + ($3 - $1) * i / 12)) $(($2 + ($4 - $2) * i / 12))
    done
    taken() { xdotool mousemove $(($3 + 1)) "$4" mousemove "$3" "$4"; grep -q "^$5\$" "$6"; }
    wait_for taken "$@"
    local status=$?
    xdotool mouseup 1
    return "$status"
}

row_empty() { # playlist row $1 is all one colour: no entry there
    local v
    import -window root "$shots/now.png"
    v=$(convert "$shots/now.png" -crop "500x9+$((x + 232))+$((y + 388 + 13 * $1))" +repage \
        -format '%[fx:standard_deviation]' info:)
    awk -v v="$v" 'BEGIN { exit !(v < 0.001) }'
}
first_row_empty() { row_empty 0; }
first_row_shown() { ! row_empty 0; }
# The four entries of the drop show: the file and the folder's three media files.
drop_shown() { ! row_empty 3 && row_empty 4; }
start_peer source "file://$dir/one.mp3" "file://$dir/album" || fail "no drag source"
src=$PEER
import -window root "$shots/before-drop.png"
# Onto the playlist's blank area.
drag $(middle "$src") $((x + 400)) $((y + 450)) accepted "$E2E_WORK/source.log" ||
    fail "the playlist did not take the drag"
copied() { grep -q '^copy$' "$E2E_WORK/source.log"; }
wait_for copied || fail "the playlist did not take the drop: $(cat "$E2E_WORK/source.log")"
# The playlist reads the dropped text from the source after the drop, and then looks through the
# folder: the source stays until every entry shows, as a file manager would.
wait_for drop_shown || fail "the dropped entries did not all show"
kill "${E2E_PEERS[0]}"

# The entries go out as file URLs; the target writes what it got.
expected=$(printf '%s\r\n' "file://$dir/one.mp3" "file://$dir/album/a.wav" \
    "file://$dir/album/b.mp3" "file://$dir/album/disc%202/c.mp3")
out=$E2E_WORK/dropped-out.txt
start_peer target "$out" || fail "no drop target"
target=$PEER
got() { [ -f "$out" ] && [ "$(cat "$out")" = "$expected" ]; }
main_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ]; }
# Selects every entry and drags them out once; then waits for what the target writes.
drag_out() {
    rm -f "$out"
    # The click gives the main window the focus; Ctrl+A goes where the focus is once it has it.
    xdotool mousemove $((x + 300)) $((y + 384 + 6)) click 1
    wait_for main_active || { echo "the main window did not take the focus" >&2; return 1; }
    xdotool key --clearmodifiers ctrl+a
    : >"$E2E_WORK/target.log"
    # From the second row: a press where the click was would be a double click, which removes.
    drag $((x + 300)) $((y + 384 + 19)) $(middle "$target") entered "$E2E_WORK/target.log" ||
        { echo "the target did not take the drag" >&2; return 1; }
    wait_for got
}
import -window root "$shots/dropped.png"
drag_out || fail "dragged out: $(cat "$out" 2>/dev/null), not: $expected"

# Undo takes the whole drop back, redo brings it again.
wait_for first_row_shown || fail "no entries shown after the drop"
xdotool key --clearmodifiers ctrl+z
wait_for first_row_empty || fail "Ctrl+Z did not take the drop back"
import -window root "$shots/undone.png"
xdotool key --clearmodifiers ctrl+shift+z
drag_out || fail "after undo and redo, dragged out: $(cat "$out" 2>/dev/null)"
import -window root "$shots/redone.png"
echo "dragdrop: ok"
