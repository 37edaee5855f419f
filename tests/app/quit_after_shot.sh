#!/bin/sh
# Presses the take button and ends the application at once, in a fresh home: the album must then
# hold the one photo, whole.
# usage: quit_after_shot.sh APP CHECKER SCRIPT HOME
set -u
app=$1 checker=$2 script=$3 home=$4
rm -rf "$home"
"$app" --home "$home" --camera test --script "$script" || exit 1
result=$("$checker" "$home/Documents") || exit 1
echo "$result"
[ "$result" = "1 photos" ]
