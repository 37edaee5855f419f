#!/bin/sh
# Puts one photo in a fresh album home, plays the quick-view script in the application, and checks that
# the photo the script deleted is gone from the disk.
# usage: quick_view_under_xvfb.sh TWINKLENOOK HOME PHOTO SCRIPT
set -eu
app=$1 home=$2 photo=$3 script=$4
rm -rf "$home"
mkdir -p "$home/Documents"
cp "$photo" "$home/Documents/20260101_120000_000.jpg"
"$app" --home "$home" --camera test --script "$script"
if [ -e "$home/Documents/20260101_120000_000.jpg" ]; then
    echo "the deleted photo is still in the album" >&2
    exit 1
fi
