#!/usr/bin/env bash
# The input script plays as a person would: on a fresh data folder it closes the daily reward,
# opens the level list from home, level 1 by its song name and Normal, each tap logged with
# the control's path; the run then starts. A line naming no control there, and a line that is
# not valid, end the game with exit code 2 and the line's number.
#   input_script.sh ZANTIRO LOG_CHECK
set -euo pipefail
game=$1
check=$2
source "$(dirname "$0")/lib.sh"
e2e_start "$game"

cat >"$work/play.jsonl" <<'LINES'
# a person's first minute
{"at": 0.5, "tap": "CLAIM", "within": 20}
{"at": 1, "tap": "PLAY", "within": 5}
{"at": 1.5, "tap": "Paper Lanterns", "within": 5}
{"at": 2, "tap": "Canvas/GameOptions/Window/Slot2", "within": 5}
LINES
e2e_run play "$game" --headless --log-json --data-dir "$work/data" --input-script "$work/play.jsonl" --quit-after 8
"$check" "$work/play.log" \
  --sequence event=screen,screen=home \
  --sequence event=tap,path=Canvas/NewRewardUI/Card/Claim,label=CLAIM,by=script \
  --sequence event=tap,label=PLAY \
  --sequence event=screen,screen=level_list \
  --sequence event=tap,path=Canvas/LevelList/Scroll/Content/1/Play \
  --sequence event=tap,path=Canvas/GameOptions/Window/Slot2 \
  --sequence event=state,new=Playing

expect_exit2() {  # expect_exit2 NAME PATTERN: the run of script NAME exits 2 saying PATTERN
  set +e
  "$game" --headless --log-json --data-dir "$work/$1" --input-script "$work/$1.jsonl" --quit-after 30 \
    >"$work/$1.log" 2>"$work/$1.err"
  local code=$?
  set -e
  [ "$code" = 2 ] || { echo "$1: exit $code, expected 2"; cat "$work/$1.err"; exit 1; }
  grep -q "$2" "$work/$1.err" || { echo "$1: no '$2' in: $(cat "$work/$1.err")"; exit 1; }
}
printf '{"at": 0.5, "tap": "CLAIM", "within": 20}\n\n{"at": 1, "tap": "NO SUCH CONTROL"}\n' >"$work/missing.jsonl"
expect_exit2 missing "missing.jsonl:3: .*no visible, enabled control reads 'NO SUCH CONTROL'"
printf '{"at": 1, "tap": "PLAY"}\n{"at": 2 "tap": "X"}\n' >"$work/broken.jsonl"
expect_exit2 broken "broken.jsonl:2: not a JSON line"
echo "input script: all checks passed"
