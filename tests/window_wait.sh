# Sourced by the tests that look at the application's window from outside, through the X server.
#
# wait_for_window PID CHECK GIVE_UP
# Started, the application PID shows its window (titled "Twinkle Nook") in its own time: CHECK is called
# with the window's id, empty while there is none, every tenth of a second, and exits the test once it
# can tell. After a minute at most GIVE_UP is called with the last id and the test fails, as it does at
# once if the application ends first.
wait_for_window() {
    window_wait_end=$(($(date +%s) + 60))
    while :; do
        if ! kill -0 "$1" 2>/dev/null; then
            echo "the application ended before its window showed"
            exit 1
        fi
        window_wait_id=$(xwininfo -root -tree | awk '/"Twinkle Nook"/ { print $1; exit }')
        "$2" "$window_wait_id"
        if [ "$(date +%s)" -ge "$window_wait_end" ]; then
            "$3" "$window_wait_id"
            exit 1
        fi
        sleep 0.1
    done
}
