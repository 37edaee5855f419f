#!/bin/sh
# A WIDTH × HEIGHT clip made here stands in for the camera; the application plays SCRIPT over it with
# the square crop on, and the one photo it stores must be SIDE × SIDE pixels. A GLib or GStreamer
# critical is a misuse of the library, never noise: criticals are fatal, and any line that names one
# fails the run as well.
#   square_photo_wide_camera.sh APPLICATION SCRIPT HOME SIDE [WIDTH HEIGHT]
set -eu
app=$1 script=$2 home=$3 side=$4 width=${5:-1280} height=${6:-720}

rm -rf "$home"
mkdir -p "$home"
clip="$home/clip.avi"
gst-launch-1.0 -q videotestsrc num-buffers=60 ! "video/x-raw,width=$width,height=$height,framerate=30/1" \
    ! jpegenc ! avimux ! filesink location="$clip"

cd "$home"
log="$home/output.log"
status=0
G_DEBUG=fatal-criticals "$app" --home "$home" --camera "$clip" --script "$script" >"$log" 2>&1 || status=$?
cat "$log"
if grep -n CRITICAL "$log" >&2; then
    echo "the run reported a critical" >&2
    exit 1
fi
[ "$status" -eq 0 ] || { echo "the application ended with status $status" >&2; exit 1; }

set -- "$home"/Documents/*.jpg
[ "$#" -eq 1 ] && [ -f "$1" ] || { echo "expected one photo in the album" >&2; exit 1; }
# The decoder's output can only be linked to a sink of these exact dimensions.
if ! gst-launch-1.0 -q filesrc location="$1" ! jpegdec ! "video/x-raw,width=$side,height=$side" ! fakesink; then
    echo "the photo $1 is not $side × $side" >&2
    exit 1
fi
echo "the photo is $side × $side"
