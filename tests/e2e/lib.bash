# Shared helpers for the end-to-end tests: start the program, find its windows, read pixels.
# Sourced by the tests; they run under tests/with-xserver.sh.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts the program given as $1 in the background; sets VELLOREN_PID.
start_velloren() {
    "$1" >"${E2E_LOG:-/dev/null}" 2>&1 &
    VELLOREN_PID=$!
}

# Waits until a visible window named $1 exists; prints its id.
wait_window() {
    local id=""
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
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

# Waits up to $2 seconds (default 5) for process $1 to end.
wait_exit() {
    for _ in $(seq 1 $((${2:-5} * 10))); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}
