# Shared helpers for the end-to-end tests: start the program, find its windows, read pixels, wait
# for what the user would see. Sourced by the tests; they run under tests/with-xserver.sh.
#
# Every test keeps its screenshots and the program's output in $E2E_WORK. When it fails they are
# kept in $E2E_EVIDENCE (set by CTest to a folder in the build tree) and their paths printed;
# otherwise they go, unless $E2E_SHOTS names a folder to keep them in.

fail() { echo "FAIL: $*" >&2; exit 1; }

E2E_START=$PWD
E2E_WORK=${E2E_SHOTS:-$(mktemp -d)}
mkdir -p "$E2E_WORK"
E2E_LOG=$E2E_WORK/velloren.log
E2E_TEMP=() # folders removed at the end
e2e_end() {
    local status=$?
    if [ "$status" -ne 0 ]; then
        import -window root "$E2E_WORK/at-failure.png" 2>/dev/null
        # Which windows were there, mapped or not, and which one held the pointer and the focus.
        {
            echo "pointer: $(xdotool getmouselocation 2>&1); focus: $(xdotool getactivewindow 2>&1)"
            for w in $(xdotool search --pid "${VELLOREN_PID:-0}" 2>/dev/null); do
                xwininfo -id "$w" | grep -E 'Window id|Absolute|Width|Height|Map State'
            done
            xwininfo -root -tree
        } >"$E2E_WORK/windows-at-failure.txt" 2>&1
    fi
    [ -n "${VELLOREN_PID:-}" ] && kill -CONT "$VELLOREN_PID" 2>/dev/null &&
        kill "$VELLOREN_PID" 2>/dev/null
    rm -rf "${E2E_TEMP[@]}"
    if [ "$status" -ne 0 ]; then
        local keep=${E2E_EVIDENCE:-$E2E_START/e2e-evidence}
        rm -rf "$keep"
        mkdir -p "$keep" && cp -r "$E2E_WORK"/. "$keep"/
        echo "Evidence of the failure kept in $keep:" >&2
        ls -1 "$keep"/* >&2
    fi
    [ -n "${E2E_SHOTS:-}" ] || rm -rf "$E2E_WORK"
}
trap e2e_end EXIT

# Polls "$@" every 50 ms until it succeeds, for at most $WAIT_SECONDS (default 20) seconds.
wait_for() {
    local deadline=$((SECONDS + ${WAIT_SECONDS:-20}))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# Starts the program given as $1 in the background; sets VELLOREN_PID.
start_velloren() {
    "$1" >"$E2E_LOG" 2>&1 &
    VELLOREN_PID=$!
}

# Whether the window manager manages window $1 (a decimal id): the tray icon, embedded in the
# tray, bears the program's name too, and a window just mapped may not be managed yet.
is_managed() {
    xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -Eq "[#,] $(printf '0x%x' "$1")(,|\$)"
}

# Waits until a visible window named $1 exists that the window manager manages; prints its id.
wait_window() {
    local id=""
    find_window() {
        for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
            is_managed "$id" && return 0
        done
        return 1
    }
    wait_for find_window "$1" || return 1
    echo "$id"
}

# Waits for a visible window managed by the window manager whose name matches $1, other than
# window $2 (a box titled like the main window, say); prints its id.
wait_other_window() {
    local id=""
    find_other() {
        for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
            [ "$id" != "$2" ] && is_managed "$id" && return 0
        done
        return 1
    }
    wait_for find_other "$1" "$2" || return 1
    echo "$id"
}

# Share of yellow (entry text) pixels in playlist row $3 of screenshot $4, the main window's
# top-left corner being at ($1, $2).
playlist_row_text() {
    convert "$4" -crop "540x13+$(($1 + 222))+$(($2 + 384 + 13 * $3))" +repage -fuzz 25% \
        -fill black +opaque yellow -fill white -opaque yellow -format '%[fx:mean]' info:
}
# Whether a share printed by playlist_row_text means the row holds text.
has_text() { awk -v v="$1" 'BEGIN { exit !(v > 0.01) }'; }
# How many of the first four playlist rows hold text, in a fresh screenshot $shots/$1.png of
# the main window at ($x, $y).
count_rows() {
    import -window root "$shots/$1.png"
    local n=0
    for r in 0 1 2 3; do
        has_text "$(playlist_row_text "$x" "$y" "$r" "$shots/$1.png")" && n=$((n + 1))
    done
    echo "$n"
}
# Waits for the playlist to show $1 entries; the last screenshot is $2.
wait_rows() {
    shows() { [ "$(count_rows "$2")" -eq "$1" ]; }
    wait_for shows "$@"
}

# Prints "X Y" of a window's top-left corner.
window_pos() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'
}

# Prints the colour of screen pixel ($1, $2) as rrggbb (from a fresh screenshot).
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n '2s/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}

# Waits for screen pixel ($1, $2) to become colour $3.
wait_pixel() {
    is_colour() { [ "$(pixel "$1" "$2")" = "$3" ]; }
    wait_for is_colour "$@" || { echo "pixel $1,$2 is $(pixel "$1" "$2"), not $3" >&2; return 1; }
}

# Waits for window $1 to stand at "X Y" $2.
wait_pos() {
    at_pos() { [ "$(window_pos "$1")" = "$2" ]; }
    wait_for at_pos "$@" || { echo "window at $(window_pos "$1"), not $2" >&2; return 1; }
}

# Waits until the main window $1 is managed, where the program put it, and painted: the window
# manager has framed it, its position holds and the window is painted at (600, 300), where the
# desktop behind it is black.
wait_main_window() {
    local last="" now
    settled() {
        xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = || return 1
        now=$(window_pos "$1")
        [ "$now" = "$last" ] || { last=$now; return 1; }
        local x y
        read -r x y <<<"$now"
        [ "$(pixel $((x + 600)) $((y + 300)))" != "000000" ]
    }
    wait_for settled "$1"
}

# Waits for the program's process $1 to end within $2 seconds (default 5).
wait_exit() {
    gone() { ! kill -0 "$1" 2>/dev/null; }
    WAIT_SECONDS=${2:-5} wait_for gone "$1"
}

# Waits for a window other than $1 (the main window) to take the focus for the program: a
# dialog or a menu. Prints its id.
wait_other_active() {
    local id=""
    other() {
        id=$(xdotool getactivewindow 2>/dev/null)
        [ -n "$id" ] && [ "$id" != "$1" ] &&
            [ "$(xdotool getwindowpid "$id" 2>/dev/null)" = "$VELLOREN_PID" ]
    }
    wait_for other "$1" || return 1
    echo "$id"
}
