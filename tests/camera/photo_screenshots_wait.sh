#!/bin/sh
# A script's screenshot of the viewer that opens a photo (after a shot, from the album, or opened by
# name) must wait for the photo: it is decoded off the main thread while the viewer's spinner turns,
# and on a loaded machine a screenshot taken as soon as the viewer shows catches the spinner. Lists
# every screenshot taken between the viewer showing and its picture (wait-for-image imageView), or the
# message it shows instead of one, arriving.
# usage: photo_screenshots_wait.sh TOUR SCRIPT_FOLDER
set -u
awk '
    FNR == 1 { opened = 0 }
    $1 == "wait-for" && ($2 == "Share" || $2 == "deleteButton") { opened = 1 }
    $1 == "present" && $2 == "AlbumQuickViewController" { opened = 1 }
    $1 == "wait-for-image" && $2 == "imageView" { opened = 0 }
    $1 == "wait-for" && $2 == "quickViewMessage" { opened = 0 }
    $1 == "wait-gone" && ($2 == "Share" || $2 == "deleteButton") { opened = 0 }
    $1 == "screenshot" && opened {
        print FILENAME ":" FNR ": " $2 " is taken before the photo it shows has arrived"
        found = 1
    }
    END { exit found }
' "$1" "$2"/*.script
