#!/bin/sh
# TWINKLENOOK_DEVICE=tablet, with no --profile, gives the tablet's window: 768 x 1024 points, shown
# smaller on a display too short for it at scale 2 but always of its 3 : 4 shape, where the tall
# phone's window would be 9 : 16. The X server keeps the window's size, where xwininfo reads it.
# usage: device_variable.sh APP HOME
set -u
app=$1 home=$2
. "$(dirname "$0")/../window_wait.sh"
if ! command -v xwininfo >/dev/null 2>&1; then
    echo "xwininfo is missing: it reads the window's size (x11-utils; scripts/install-deps installs it)"
    exit 1
fi
rm -rf "$home"
TWINKLENOOK_DEVICE=tablet "$app" --home "$home" --camera test &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
# The window's size, once it has one: 3 : 4 within the rounding of a zoomed window.
check_shape() {
    [ -n "$1" ] || return
    info=$(xwininfo -id "$1")
    width=$(echo "$info" | awk '/Width:/ { print $2 }')
    height=$(echo "$info" | awk '/Height:/ { print $2 }')
    if [ -n "$width" ] && [ -n "$height" ] && [ "$width" -gt 1 ]; then
        echo "window: $width x $height pixels"
        difference=$((4 * width - 3 * height))
        [ $difference -ge -4 ] && [ $difference -le 4 ] && exit 0
        echo "the window is not of the tablet's 3 : 4 shape"
        exit 1
    fi
}
no_window() {
    echo "no window showed"
}
wait_for_window $pid check_shape no_window
