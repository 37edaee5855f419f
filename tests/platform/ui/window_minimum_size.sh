#!/bin/sh
# The window tells the window manager the smallest size its screens are laid out for: 320 x 480
# points, at the tall phone's scale of 2 on a display where it shows unzoomed, 640 x 960 pixels. The X
# server keeps the hint on the window, where xprop reads it.
# usage: window_minimum_size.sh APP HOME
set -u
app=$1 home=$2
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
# Started, the application shows its window and sets its hints in its own time: looked for until it
# has, for a minute at most.
end=$(($(date +%s) + 60))
while :; do
    if ! kill -0 $pid 2>/dev/null; then
        echo "the application ended before its window showed"
        exit 1
    fi
    id=$(xwininfo -root -tree | awk '/"Twinkle Nook"/ { print $1; exit }')
    hints=""
    [ -n "$id" ] && hints=$(xprop -id "$id" WM_NORMAL_HINTS)
    case $hints in
    *"minimum size: 640 by 960"*)
        echo "$hints"
        exit 0
        ;;
    esac
    if [ "$(date +%s)" -ge $end ]; then
        echo "the window names no minimum size of 640 by 960 pixels"
        echo "window: ${id:-none}"
        echo "$hints"
        exit 1
    fi
    sleep 0.1
done
