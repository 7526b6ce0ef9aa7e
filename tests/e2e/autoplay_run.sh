#!/usr/bin/env bash
# A whole run without a person: the autopilot plays level 1 (Normal) to its finish through 20
# pauses on frames of 8 to 50 ms, every item is reached on its onset (median under 5 ms, 99th
# percentile within one 20 ms physics step), also with --audio-offset-ms 40 (sound reaching the ear
# 40 ms late: the mixer then runs 40 ms ahead of what is heard); told to miss and not to take revives, it crashes
# into PreGameOver and the run ends uncompleted.
#   autoplay_run.sh ZANTIRO LOG_CHECK RUN_TIMING
set -euo pipefail
game=$1
check=$2
timing=$3
source "$(dirname "$0")/lib.sh"
e2e_start "$game"
run() {  # run NAME ARGS...: the game's event lines go to $work/NAME.log
  local name=$1
  shift
  e2e_run "$name" "$game" --headless --log-json --autoplay --level 1 --type 2 --data-dir "$work/data" "$@"
}

echo "== to the finish through pauses and uneven frames"
run whole --autoplay-pauses 20 --jitter-frames 8,50 --seed 3
"$check" "$work/whole.log" \
  --sequence event=state,new=Playing \
  --sequence event=song_ready,level=1,type=2 \
  --sequence event=item_reached,kind=collectible \
  --sequence event=item_reached,kind=finish,result=finish \
  --sequence event=state,new=GameOver \
  --sequence event=run_summary,level=1,type=2,completed=true \
  --forbid event=state,new=PreGameOver --forbid event=item_reached,result=crash
"$timing" "$work/whole.log" --max-median-ms 5 --max-p99-ms 20 --min-items 100 --all-reached
summary=$(grep '"event":"run_summary"' "$work/whole.log")
for field in score collected total; do
  echo "$summary" | grep -Eq "\"$field\":[1-9]" || { echo "whole: run summary without a $field"; exit 1; }
done
echo "$summary" | grep -q '"stars":3' || { echo "whole: every collectible taken, yet not three stars: $summary"; exit 1; }
# Two seconds from the press to the first item.
first=$(grep -m1 '"event":"item_reached"' "$work/whole.log" | sed -E 's/.*"onset":([0-9.]+).*/\1/')
awk -v t="$first" 'BEGIN { exit !(t >= 2) }' || { echo "whole: the first item comes $first s after the press"; exit 1; }

echo "== a player whose sound arrives 40 ms late: the road meets what is heard"
run offset --audio-offset-ms 40 --seed 5
"$timing" "$work/offset.log" --max-median-ms 5 --min-items 100 --mixer-lead-ms 40 --mixer-tolerance-ms 1
"$timing" "$work/whole.log" --mixer-lead-ms 0 --mixer-tolerance-ms 1 >/dev/null

echo "== in colour-blind mode (palette and shapes) the run plays the same way"
run colourblind --colour-blind --seed 3
"$check" "$work/colourblind.log" --sequence event=run_summary,level=1,type=2,completed=true \
  --forbid event=item_reached,result=crash

echo "== told to miss"
run miss --autoplay-miss --autoplay-no-revive --seed 4
"$check" "$work/miss.log" \
  --sequence event=item_reached,result=crash \
  --sequence event=state,new=PreGameOver,old=Playing \
  --sequence event=run_summary,completed=false \
  --forbid event=state,new=Playing,old=PreGameOver
echo "== held still (a press, never a drag) on Normal and Expert: it meets a harmful item, no star"
printf '%s\n' '{"at": 1, "tap": "Canvas/HowToPlay", "within": 20}' '{"at": 2.5, "down": [640, 500]}' >"$work/hold.jsonl"
for type in 2 4; do
  "$game" --headless --log-json --level 5 --type "$type" --data-dir "$work/held$type" --quit-after 0.5 >/dev/null 2>&1
  sqlite3 "$work/held$type/prefs.db" "insert or replace into prefs values('KESTO_COINS', 0, 1000)"
  e2e_run "held$type" "$game" --headless --log-json --level 5 --type "$type" --data-dir "$work/held$type" \
    --input-script "$work/hold.jsonl" --quit-after 200
  "$check" "$work/held$type.log" \
    --sequence event=state,new=Playing \
    --sequence event=item_reached,kind=collectible,result=crash \
    --sequence event=screen,screen=game_over,stars=0 \
    --forbid event=item_reached,kind=finish
done
echo "autoplay run: all checks passed"
