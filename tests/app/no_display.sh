#!/bin/sh
# The application started without a reachable display must end at once with a non-zero status and a
# message naming the display, whether DISPLAY is unset or names a server that is not there.
# usage: no_display.sh APP HOME
set -u
app=$1 home=$2
check() {
    expected=$1
    shift
    out=$(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" "$app" --home "$home" 2>&1)
    status=$?
    echo "$out"
    if [ $status -eq 0 ]; then
        echo "ended with status 0"
        exit 1
    fi
    case $out in
    *"$expected"*) ;;
    *)
        echo "the message does not name $expected"
        exit 1
        ;;
    esac
}
check DISPLAY -u DISPLAY
# No X server answers on this display number.
check '":9999"' DISPLAY=:9999
