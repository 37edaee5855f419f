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

# Each round is killed once its script has begun a chosen step, and a random part of a second later:
# from just after start-up (no photo yet) to the second shot, whatever the machine's speed. The loop
# takes four steps a shot, and its third step begins once the first photo is stored and shown, so the
# first round always leaves a photo to check. The plan is printed with its seed so a failing run can
# be replayed (KILL_TEST_SEED).
seed=${KILL_TEST_SEED:-$$}
plan=$(awk -v seed="$seed" 'BEGIN {
    srand(seed)
    for (i = 0; i < 10; i++) {
        step = i == 0 ? 3 + int(rand() * 6) : 1 + int(rand() * 8)
        printf "%d:%.2f ", step, rand() * 0.8
    }
}')
echo "seed $seed, kills at step:seconds after it began: $plan"

# How many steps of its script the application has begun, by the lines it prints for them.
steps_begun() {
    grep -c '^step [0-9]*:' "$1"
}

round=0
for kill_at in $plan; do
    round=$((round + 1))
    step=${kill_at%%:*} offset=${kill_at#*:}
    log=$work/round-$round.log
    "$app" --home "$home" --camera test --script "$shots" >"$log" 2>&1 &
    pid=$!
    # Looks at the log until the step has begun; the bound only keeps a stuck application from
    # hanging the test.
    polls=0
    until [ "$(steps_begun "$log")" -ge "$step" ]; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$polls" -ge 1200 ]; then
            echo "round $round: the application never began step $step:"
            cat "$log"
            kill -KILL "$pid" 2>/dev/null
            exit 1
        fi
        polls=$((polls + 1))
        sleep 0.05
    done
    sleep "$offset"
    if ! kill -KILL "$pid" 2>/dev/null; then
        echo "round $round: the application ended before it was killed:"
        cat "$log"
        exit 1
    fi
    wait "$pid" 2>/dev/null
    echo "round $round: killed ${offset}s into step $step; $(ls -A "$album" 2>/dev/null | wc -l) entries in the album folder"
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
