#!/bin/sh
# The window tells the window manager the smallest size its screens can lay out: 240 x 320 points, at
# the tall phone's scale of 2 on a display where it shows unzoomed, 480 x 640 pixels. The X server
# keeps the hint on the window, where xprop reads it.
# usage: window_minimum_size.sh APP HOME
set -u
app=$1 home=$2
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
    *"minimum size: 480 by 640"*)
        echo "$hints"
        exit 0
        ;;
    esac
    if [ "$(date +%s)" -ge $end ]; then
        echo "the window names no minimum size of 480 by 640 pixels"
        echo "window: ${id:-none}"
        echo "$hints"
        exit 1
    fi
    sleep 0.1
done
