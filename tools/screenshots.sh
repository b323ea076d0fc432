#!/usr/bin/env bash
# Takes the README's pictures (docs/*.png) of the real program on a private X server:
#
#   tests/with-xserver.sh tools/screenshots.sh [BUILD [FOLDER]]
#
# BUILD is the build folder (build), FOLDER where the pictures go (docs). Needs xdotool,
# ImageMagick and ffmpeg (the test packages of tools/setup.sh); demo media are made in a folder of
# their own, and each picture is the screen cut to what the windows cover. Look at every picture
# before committing it.
set -eu
build=${1:-build}
out=${2:-docs}
[ -n "${DISPLAY:-}" ] || { echo "screenshots: run me under tests/with-xserver.sh" >&2; exit 1; }
program=$(realpath "$build/src/velloren")
mkdir -p "$out"
out=$(realpath "$out")

# Demo media under a short, plain path (it shows in the playlist's rows).
demo=/tmp/velloren-demo
rm -rf "$demo"
mkdir -p "$demo/Music" "$demo/Videos"
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$demo"' EXIT
i=0
for song in "Beach Walk:94" "City Lights:151" "Morning Run:63" "Night Drive:208" "Rainy Day:47" \
    "Theme Song:187"; do
    ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=$((300 + i * 60)):duration=${song##*:}" \
        -ac 1 -ar 8000 -b:a 8k "$demo/Music/${song%%:*}.mp3"
    i=$((i + 1))
done
ffmpeg -loglevel error -y -f lavfi -i "mandelbrot=size=320x240:rate=25" -t 20 -pix_fmt yuv420p \
    -c:v libx264 -preset ultrafast "$demo/Videos/Fractal.mp4"
songs=("$demo/Music/Beach Walk.mp3" "$demo/Music/City Lights.mp3" "$demo/Music/Morning Run.mp3"
    "$demo/Music/Night Drive.mp3" "$demo/Music/Theme Song.mp3")

# Starts the program in FOLDER (the browser shows it) with the files after it; sets X, Y to the
# main window's top left corner.
start() {
    local folder=$1
    shift
    (cd "$folder" && exec "$program" "$@") >/dev/null 2>&1 &
    pid=$!
    local window="" deadline=$((SECONDS + 30))
    until [ -n "$window" ]; do
        [ "$SECONDS" -lt "$deadline" ] || { echo "screenshots: no main window" >&2; exit 1; }
        sleep 0.2
        # The main window is the largest one named Velloren.
        window=$(for w in $(xdotool search --onlyvisible --name '^Velloren$' 2>/dev/null); do
            xdotool getwindowgeometry --shell "$w" | tr '\n' ' '
            echo
        done | awk '{ n = split($0, f, /[ =]+/); for (k = 1; k < n; k += 2) v[f[k]] = f[k + 1];
                      if (v["WIDTH"] * v["HEIGHT"] > best) { best = v["WIDTH"] * v["HEIGHT"];
                      line = v["X"] " " v["Y"] } } END { print line }')
        [ "$(echo "$window" | wc -w)" = 2 ] && [ "${window%% *}" -gt 0 ] || window=""
    done
    read -r X Y <<<"$window"
    sleep 2 # the rows' lengths are read from the files
}
stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}
# The screen without the tray host (its bottom right corner), cut to the windows on it.
shot() {
    import -window root "$out/.shot.png"
    convert "$out/.shot.png" -fill black -draw "rectangle 1100,980 1279,1023" -trim +repage -alpha off -strip \
        -define png:compression-level=9 "$out/$1"
    rm -f "$out/.shot.png"
    echo "screenshots: $out/$1"
}
# Clicks at X+dx, Y+dy with mouse button `button`.
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click "$3"; sleep 1.2; }

# The main window: the third row clicked (its length and the totals line below).
start "$demo/Music" "${songs[@]}"
click 324 416 1
shot main-window.png
# The playlist's menu.
click 404 416 3
shot playlist-menu.png
xdotool key Escape
# The find box, two entries found.
xdotool key ctrl+f
sleep 0.5
xdotool type --delay 80 ni
sleep 1
shot find-box.png
xdotool key Escape
# The About window over it.
click 751 8 1
shot about-window.png
stop

# A preview playing, the strip's play lamp lit.
start "$demo/Videos" "$demo/Videos/Fractal.mp4" "${songs[@]:0:3}"
click 324 390 1
click 88 18 1
sleep 3
shot preview.png
stop

# The German program's menu.
LANGUAGE=de LANG=de_DE.UTF-8 start "$demo/Music" "${songs[@]}"
click 324 416 1
click 234 416 3
shot german.png
stop
