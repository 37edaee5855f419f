#!/bin/sh
# The window tells the window manager the smallest size its screens are laid out for: 320 x 480
# points, at the tall phone's scale of 2 on a display where it shows unzoomed, 640 x 960 pixels. The X
# server keeps the hint on the window, where xprop reads it.
# usage: window_minimum_size.sh APP HOME
set -u
app=$1 home=$2
. "$(dirname "$0")/../../window_wait.sh"
# Without them nothing here could see the hint; a missing hint must not pass for a missing tool.
for tool in xprop xwininfo; do
    if ! command -v $tool >/dev/null 2>&1; then
        echo "$tool is missing: it reads the window's size hints (x11-utils; scripts/install-deps installs it)"
        exit 1
    fi
done
rm -rf "$home"
"$app" --home "$home" --camera test &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
# The window's size hints, once it sets the minimum size.
hints=""
check_hints() {
    hints=""
    [ -n "$1" ] && hints=$(xprop -id "$1" WM_NORMAL_HINTS)
    case $hints in
    *"minimum size: 640 by 960"*)
        echo "$hints"
        exit 0
        ;;
    esac
}
no_minimum_size() {
    echo "the window names no minimum size of 640 by 960 pixels"
    echo "window: ${1:-none}"
    echo "$hints"
}
wait_for_window $pid check_hints no_minimum_size
