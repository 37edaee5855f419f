#!/bin/sh
# Plays an album script in the application's window with three photos in a fresh home, then checks
# the files: every photo still in the album, and the ones the script saved in the photo library.
#   run_album_script.sh APPLICATION SCRIPT PHOTO_FOLDER HOME SAVED_COUNT
set -eu
app=$1 script=$2 photos=$3 home=$4 saved=$5

rm -rf "$home"
mkdir -p "$home/Documents"
# The album lists newest first by modification time; the photos' names say when they were taken.
for photo in "$photos"/*.jpg; do
    name=$(basename "$photo")
    cp "$photo" "$home/Documents/$name"
    stamp=$(echo "$name" | sed 's/^\(....\)\(..\)\(..\)_\(..\)\(..\)\(..\).*/\1-\2-\3 \4:\5:\6/')
    touch -d "$stamp" "$home/Documents/$name"
done
count=$(ls "$home/Documents" | wc -l)

cd "$home"
"$app" --home "$home" --camera test --script "$script"

left=$(ls "$home/Documents" | grep -c '\.jpg$' || true)
copied=$(ls "$home/Pictures/Twinkle Nook" 2>/dev/null | grep -c '\.jpg$' || true)
echo "album: $left of $count photos; photo library: $copied copies"
[ "$left" -eq "$count" ] || { echo "the album lost photos" >&2; exit 1; }
[ "$copied" -eq "$saved" ] || { echo "expected $saved copies in the photo library" >&2; exit 1; }
