#!/usr/bin/env bash
# The program in the user's language: started in German, its controls and its close question
# read in German over AT-SPI, as a German screen reader user hears them.
set -u
# AT-SPI needs a session bus of its own, so the test neither needs nor touches the user's.
if [ -z "${E2E_PRIVATE_BUS:-}" ]; then
    exec env E2E_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
. "$(dirname "$0")/lib.bash"
velloren=$(realpath "$1")
texts="/usr/bin/python3 $(cd "$(dirname "$0")" && pwd)/accessible_texts.py"
shots=$E2E_WORK
dir=$(cd "$(mktemp -d)" && pwd -P)
E2E_TEMP+=("$dir")
head -c 64 /dev/urandom >"$dir/alpha.mp3"

cd "$dir" || fail "no folder"
# A German desktop: Qt takes the language from LANGUAGE (the locale need not be generated). The
# file on the command line makes an unsaved playlist, so closing asks first.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANG=de_DE.UTF-8 LANGUAGE=de
unset LC_ALL LC_MESSAGES
"$velloren" alpha.mp3 >"$E2E_LOG" 2>&1 &
VELLOREN_PID=$!
win=$(wait_window '^Velloren$') || fail "no main window appeared"
wait_main_window "$win" || fail "the main window did not settle"
read -r x y < <(window_pos "$win")
entry_shown() {
    import -window root "$shots/entry.png"
    has_text "$(playlist_row_text "$x" "$y" 0 "$shots/entry.png")"
}
wait_for entry_shown || fail "the file on the command line is not in the playlist"

# The controls' names, and the file type box's current choice (its name on the bus).
$texts "$VELLOREN_PID" "Liste leeren" "Datei öffnen" "Alle Dateien auswählen" \
    "Musikliste mischen" "Medienspieler starten" "Programm beenden" "Wiedergabeliste" \
    "Ordner" "Dateien" "Mediendateien (alle Typen)" ||
    fail "the main window's controls are not named in German"
import -window root "$shots/language-main.png"

# The close tile asks about the unsaved playlist, in German, with German buttons.
xdotool mousemove $((x + 768)) $((y + 8)) click 1
box=$(wait_other_window '^Velloren$' "$win") || fail "closing asked nothing"
import -window root "$shots/language-close-question.png"
$texts "$VELLOREN_PID" "Möchten Sie die Änderungen vor dem Beenden speichern?" \
    "Ja" "Nein" "Abbrechen" || fail "the close question is not in German"
# Abbrechen (Escape) keeps the program and its playlist.
xdotool windowactivate --sync "$box" key --clearmodifiers Escape
gone() { ! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$box"; }
wait_for gone || fail "the question stayed after Escape"
kill -0 "$VELLOREN_PID" 2>/dev/null || fail "Abbrechen ended the program"
echo "language: ok"
