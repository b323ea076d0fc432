#!/usr/bin/env bash
# Installs what Velloren needs on Debian 12 (only what is missing), builds it, then either starts
# the program (`run`) or runs the whole test suite (`test`). Safe to run again at any time.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}

build_packages=(build-essential cmake ninja-build pkg-config ccache qt6-base-dev qt6-tools-dev
    qt6-l10n-tools qt6-translations-l10n
    libqt6opengl6-dev libmpv-dev libtag1-dev libavformat-dev libglib2.0-dev libxcb1-dev
    libfontconfig-dev fonts-dejavu-core
    qt6-qpa-plugins libgl1-mesa-dri shared-mime-info)
test_packages=(xvfb xauth openbox trayer xdotool wmctrl x11-utils imagemagick ffmpeg mpv
    desktop-file-utils lintian appstream dpkg-dev python3-gi gir1.2-totemplparser-1.0 libvlc-dev vlc-plugin-base
    clang-14 libclang-rt-14-dev at-spi2-core python3-pyatspi dbus)
case "$mode" in
run)
    # Said before anything is installed or built: without a display there is nothing to start.
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "velloren: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
        exit 1
    fi
    ;;
test) ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

packages=("${build_packages[@]}")
[ "$mode" = test ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

case "$mode" in
run)
    # The program alone: the tests and benches are built by `test`.
    cmake --build build -j"$(nproc)" --target velloren
    exec build/src/velloren
    ;;
test)
    cmake --build build -j"$(nproc)"
    # Every test runs once: one that fails only sometimes is a fault to find, not to retry.
    status=0
    (cd build && ctest --output-on-failure -j"$(nproc)") || status=1
    # The headless unit tests again, built with clang, AddressSanitizer and
    # UndefinedBehaviorSanitizer in a folder of their own: any report fails them, leaks included
    # (findings inside system libraries are suppressed in tools/lsan.supp). The same build holds
    # the playlist readers' fuzz targets, each run for a fixed number of inputs from a fixed seed.
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++-14 -DVELLOREN_SANITIZE=ON -DVELLOREN_FUZZ=ON >/dev/null
    cmake --build build-asan -j"$(nproc)" --target unit_tests fuzz_targets
    (cd build-asan &&
        ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
        LSAN_OPTIONS=suppressions=$PWD/../tools/lsan.supp:print_suppressions=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --output-on-failure -j"$(nproc)" -R '^(tst|fuzz)_' -L 'unit|fuzz') || status=1
    exit $status
    ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
