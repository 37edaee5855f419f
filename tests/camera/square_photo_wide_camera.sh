#!/bin/sh
# A 1280 × 720 clip made here stands in for the camera; the application plays SCRIPT over it with the
# square crop on, and the one photo it stores must be SIDE × SIDE pixels.
#   square_photo_wide_camera.sh APPLICATION SCRIPT HOME SIDE
set -eu
app=$1 script=$2 home=$3 side=$4

rm -rf "$home"
mkdir -p "$home"
clip="$home/wide.avi"
gst-launch-1.0 -q videotestsrc num-buffers=60 ! video/x-raw,width=1280,height=720,framerate=30/1 \
    ! jpegenc ! avimux ! filesink location="$clip"

cd "$home"
"$app" --home "$home" --camera "$clip" --script "$script"

set -- "$home"/Documents/*.jpg
[ "$#" -eq 1 ] && [ -f "$1" ] || { echo "expected one photo in the album" >&2; exit 1; }
# The decoder's output can only be linked to a sink of these exact dimensions.
if ! gst-launch-1.0 -q filesrc location="$1" ! jpegdec ! "video/x-raw,width=$side,height=$side" ! fakesink; then
    echo "the photo $1 is not $side × $side" >&2
    exit 1
fi
echo "the photo is $side × $side"
