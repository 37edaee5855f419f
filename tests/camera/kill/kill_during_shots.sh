#!/bin/sh
# Kills the application with SIGKILL at random moments while it takes photos in a loop, ten times in
# the same home, then checks that the album holds only whole photos and that the application still
# starts on it. A write cut short may leave a hidden temporary behind, never a visible broken photo.
# usage: kill_during_shots.sh APP CHECKER SHOTS_SCRIPT IDLE_SCRIPT WORK_DIR
set -u
app=$1 checker=$2 shots=$3 idle=$4 work=$5

home=$work/home
album=$home/Documents
rm -rf "$home"
mkdir -p "$home"

# Different delays each run, from start-up (no photo yet) to the middle of the loop; printed so a
# failing run can be replayed.
seed=${KILL_TEST_SEED:-$$}
delays=$(awk -v seed="$seed" 'BEGIN { srand(seed); for (i = 0; i < 10; i++) printf "%.2f ", 1.5 + rand() * 4.0 }')
echo "seed $seed, kill delays: $delays"

round=0
for delay in $delays; do
    round=$((round + 1))
    "$app" --home "$home" --camera test --script "$shots" >"$work/round-$round.log" 2>&1 &
    pid=$!
    sleep "$delay"
    if ! kill -KILL "$pid" 2>/dev/null; then
        echo "round $round: the application ended before it was killed:"
        cat "$work/round-$round.log"
        exit 1
    fi
    wait "$pid" 2>/dev/null
    echo "round $round: killed after ${delay}s; $(ls -A "$album" 2>/dev/null | wc -l) entries in the album folder"
done

# One more start on what the kills left: it must come up and run its start-up cleanup.
if ! "$app" --home "$home" --camera test --script "$idle" >"$work/final.log" 2>&1; then
    echo "the application does not start on the album the kills left:"
    cat "$work/final.log"
    exit 1
fi

ls -lA "$album"
result=$("$checker" "$album") || exit 1
echo "$result"
case $result in
"0 photos"*)
    echo "no photo was taken before the kills; the test proves nothing"
    exit 1
    ;;
esac
