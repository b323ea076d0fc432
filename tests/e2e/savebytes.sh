#!/usr/bin/env bash
# A playlist whose own file name is not UTF-8 (caf\xE9.m3u), opened from the command line as a
# user does: its last entry clicked and removed with Delete, Ctrl+S. The same file, by its bytes,
# is written, untouched lines as they were; no other file appears, a look-alike name (caf\xE8.m3u,
# shown the same) is left alone.
set -u
. "$(dirname "$0")/lib.bash"
velloren=$(realpath "$1")
shots=$E2E_WORK
dir=$(cd "$(mktemp -d)" && pwd -P)
E2E_TEMP+=("$dir")
for f in one.mp3 two.mp3 three.mp3; do head -c 64 /dev/urandom >"$dir/$f"; done
name=$(printf 'caf\351.m3u')
look=$(printf 'caf\350.m3u')
printf '#EXTM3U\n#EXTGRP:Mine\n#EXTINF:5,One\none.mp3\ntwo.mp3\nthree.mp3\n' >"$dir/$name"
printf '#EXTM3U\n/m/other.mp3\n' >"$dir/$look"
names() { (cd "$dir" && LC_ALL=C ls -A | od -An -tx1 | tr -d ' \n'); }
before=$(names)

cd "$dir" || fail "no folder"
"$velloren" "$dir/$name" >"$E2E_LOG" 2>&1 &
VELLOREN_PID=$!
win=$(wait_window '^Velloren$') || fail "no main window appeared"
wait_main_window "$win" || fail "the main window did not settle"
read -r x y < <(window_pos "$win")

wait_rows 3 opened || fail "the playlist named on the command line does not show"

# The last entry clicked, Delete: two rows.
xdotool mousemove $((x + 300)) $((y + 384 + 13 * 2 + 6)) click 1
xdotool key --clearmodifiers Delete
wait_rows 2 removed || fail "Delete did not remove the clicked entry"

# Ctrl+S writes the playlist's own file without a dialog.
xdotool windowactivate --sync "$win" key --clearmodifiers ctrl+s
written() { ! grep -q three.mp3 "$dir/$name"; }
wait_for written || fail "Ctrl+S did not rewrite $name: $(cat "$dir/$name")"
[ "$(names)" = "$before" ] || fail "the folder's names changed: $(cd "$dir" && ls -A | od -c)"
expected=$(printf '#EXTM3U\n#EXTGRP:Mine\n#EXTINF:5,One\none.mp3\ntwo.mp3')
[ "$(cat "$dir/$name")" = "$expected" ] || fail "$name holds: $(cat "$dir/$name")"
[ "$(cat "$dir/$look")" = "$(printf '#EXTM3U\n/m/other.mp3')" ] || fail "the look-alike changed"
xdotool search --onlyvisible --name '^Velloren$' | grep -vqx "$win" &&
    fail "a message box appeared: $(import -window root "$shots/box.png")"
echo "savebytes: ok"
