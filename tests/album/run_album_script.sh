#!/bin/sh
# Plays an album script in the application's window with the photos of PHOTO_FOLDER in a fresh home,
# then checks the files: how many photos the album keeps, and how many the script saved in the photo
# library.
#   run_album_script.sh APPLICATION SCRIPT PHOTO_FOLDER HOME ALBUM_COUNT SAVED_COUNT
set -eu
app=$1 script=$2 photos=$3 home=$4 kept=$5 saved=$6

rm -rf "$home"
mkdir -p "$home/Documents"
# The album lists newest first by modification time; the photos' names say when they were taken.
for photo in "$photos"/*.jpg; do
    name=$(basename "$photo")
    cp "$photo" "$home/Documents/$name"
    stamp=$(echo "$name" | sed 's/^\(....\)\(..\)\(..\)_\(..\)\(..\)\(..\).*/\1-\2-\3 \4:\5:\6/')
    touch -d "$stamp" "$home/Documents/$name"
done

cd "$home"
"$app" --home "$home" --camera test --script "$script"

left=$(ls "$home/Documents" | grep -c '\.jpg$' || true)
copied=$(ls "$home/Pictures/Twinkle Nook" 2>/dev/null | grep -c '\.jpg$' || true)
echo "album: $left photos; photo library: $copied copies"
[ "$left" -eq "$kept" ] || { echo "expected $kept photos in the album" >&2; exit 1; }
[ "$copied" -eq "$saved" ] || { echo "expected $saved copies in the photo library" >&2; exit 1; }
