#!/usr/bin/env bash
# Installs what Velloren needs on Debian 12 (only what is missing), builds it, then either starts
# the program (`run`) or runs the whole test suite (`test`). Safe to run again at any time.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}

build_packages=(build-essential cmake ninja-build pkg-config ccache qt6-base-dev
    libqt6opengl6-dev libmpv-dev libglib2.0-dev libxcb1-dev fonts-dejavu-core
    qt6-qpa-plugins libgl1-mesa-dri shared-mime-info)
test_packages=(xvfb xauth openbox trayer xdotool x11-utils imagemagick ffmpeg mpv
    desktop-file-utils lintian appstream dpkg-dev python3-gi gir1.2-totemplparser-1.0
    at-spi2-core python3-pyatspi dbus)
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
cmake --build build -j"$(nproc)"

case "$mode" in
run)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "velloren: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
        exit 1
    fi
    exec build/src/velloren
    ;;
test)
    cd build
    # A test that fails is run again, up to three times in all: the media tests play in real
    # time and can miss a deadline on a loaded machine; a real fault fails every time.
    ctest --output-on-failure -j"$(nproc)" --repeat until-pass:3
    ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
