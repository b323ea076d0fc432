#!/usr/bin/env bash
# Opening files that are no playlist one can read, through the open dialog as a user does: a
# named pipe and a link to /dev/zero are refused with a message and the playlist stays; a playlist
# that takes long to read shows its progress in a window of its own, the main window can be
# dragged meanwhile, and Cancel there leaves the playlist as it was.
set -u
. "$(dirname "$0")/lib.bash"
velloren=$(realpath "$1")
shots=$E2E_WORK
dir=$(cd "$(mktemp -d)" && pwd -P)
E2E_TEMP+=("$dir")
for f in one.mp3 two.mp3 three.mp3; do head -c 64 /dev/urandom >"$dir/$f"; done
printf '#EXTM3U\none.mp3\ntwo.mp3\nthree.mp3\n' >"$dir/small.m3u"
mkfifo "$dir/pipe.m3u"
ln -s /dev/zero "$dir/zero.m3u"
# A terabyte, almost all of it a hole that reads as zeros: minutes of reading.
printf '#EXTM3U\n/m/a.mp3\n' >"$dir/huge.m3u"
truncate -s 1T "$dir/huge.m3u"

cd "$dir" || fail "no folder"
"$velloren" "$dir/small.m3u" >"$E2E_LOG" 2>&1 &
VELLOREN_PID=$!
win=$(wait_window '^Velloren$') || fail "no main window appeared"
wait_main_window "$win" || fail "the main window did not settle"
read -r x y < <(window_pos "$win")

wait_rows 3 opened-small || fail "the playlist named on the command line does not show"

# Whether window $1 is no longer shown.
window_gone() { ! xdotool search --onlyvisible --pid "$VELLOREN_PID" 2>/dev/null | grep -qx "$1"; }

# Ctrl+O, the name typed into the dialog, Return; waits for the dialog to go.
open_typed() {
    xdotool windowactivate --sync "$win" key --clearmodifiers ctrl+o
    local id
    id=$(wait_window '^Open') || fail "no file dialog appeared"
    xdotool windowactivate --sync "$id"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 10 "$1"
    xdotool key Return
    wait_for window_gone "$id" || fail "the file dialog stayed"
}

# A pipe and a device: a message each, answered with Return; the playlist stays.
for name in pipe zero; do
    open_typed "$dir/$name.m3u"
    box=$(wait_other_window '^Velloren$' "$win") || fail "$name.m3u: no message appeared"
    import -window root "$shots/message-$name.png"
    xdotool windowactivate --sync "$box" key --clearmodifiers Return
    wait_for window_gone "$box" || fail "$name.m3u: the message stayed"
    wait_rows 3 "after-$name" || fail "$name.m3u: the playlist did not stay"
done

# The long open: its progress window comes.
open_typed "$dir/huge.m3u"
import -window root "$shots/huge-chosen.png"
progress=$(WAIT_SECONDS=40 wait_other_window '^Velloren$' "$win") || fail "no progress window appeared"
import -window root "$shots/progress.png"

# The main window follows a drag of its title strip while the file is read.
to="$((x + 40)) $((y + 30))"
xdotool mousemove $((x + 500)) $((y + 6)) mousedown 1
followed() {
    xdotool mousemove $((x + 539)) $((y + 36)) mousemove $((x + 540)) $((y + 36))
    [ "$(window_pos "$win")" = "$to" ]
}
wait_for followed
moved=$?
xdotool mouseup 1
[ "$moved" -eq 0 ] || fail "the main window did not follow the drag during the open"
! window_gone "$progress" || fail "the open ended before the drag"
x=$((x + 40)); y=$((y + 30))
import -window root "$shots/moved.png"

# Cancel: the progress window goes and the playlist is the one before.
xdotool windowactivate --sync "$progress" key --clearmodifiers Escape
wait_for window_gone "$progress" || fail "Cancel left the progress window"
wait_rows 3 cancelled || fail "Cancel did not leave the playlist as it was"

# Nothing unsaved: the close tile ends the program at once.
xdotool mousemove $((x + 768)) $((y + 8)) click 1
wait_exit "$VELLOREN_PID" 5 || fail "the close tile did not end the program"
echo "open: ok"
