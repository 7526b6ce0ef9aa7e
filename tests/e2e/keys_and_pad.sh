#!/usr/bin/env bash
# The game by keys alone and by a gamepad alone, from a fresh install: each screen's first focus
# takes the first press (the daily reward's CLAIM, home's PLAY, the list's first song, Normal),
# the run is steered, paused by letting go and by Escape / Start, resumed and driven to its
# end (the finish, or a crash whose revive offer runs out); from the results HOME is reached by the d-pad or arrows, and PLAY again. Steering
# shows: a run held hard to one side takes other items than one left to drive straight.
#   keys_and_pad.sh ZANTIRO LOG_CHECK
set -euo pipefail
game=$1
check=$2
source "$(dirname "$0")/lib.sh"
e2e_start "$game"

# script KIND STEER_ON STEER_OFF: presses and steering as KIND (keys or pad) would make them
script() {
  local press=$1 pause=$2 down=$3 on=$4 off=$5
  # Home first: its presses must not land while the scene is still loading (slow builds).
  cat <<LINES
{"wait": "Canvas/Home/MainButtons/PlayButton", "within": 30}
{"after": 0.5, $press}
{"after": 0.5, $press}
{"after": 0.5, $press}
{"after": 0.5, $press}
{"wait": "Canvas/HowToPlay", "within": 30}
{"after": 0.5, $press}
{"after": 0.5, $on}
{"after": 3, $off}
{"after": 1, $on}
{"after": 2, $pause}
{"after": 1, $pause}
{"wait": "Canvas/GameOverUI/HomeButton", "within": 400}
{$off}
{"after": 0.5, $down}
{"after": 0.5, $press}
{"after": 1, $press}
LINES
}
script '"key": "Return"' '"key": "Escape"' '"key": "Down"' '"key": "Right", "hold": true' '"key": "Right", "hold": false' \
  >"$work/keys.jsonl"
script '"pad": "A"' '"pad": "Start"' '"pad": "Down"' '"stick": [-1, 0]' '"stick": [0, 0]' >"$work/pad.jsonl"
# Driven straight: RESUME by Return, nothing held.
script '"key": "Return"' '"key": "Escape"' '"key": "Down"' '"key": "Return"' '"key": "Tab"' >"$work/straight.jsonl"

collected() { grep -c '"result":"collected"' "$1" || true; }
for kind in keys pad straight; do
  echo "== $kind"
  e2e_run "$kind" "$game" --headless --log-json --data-dir "$work/$kind" --input-script "$work/$kind.jsonl" --quit-after 400
  "$check" "$work/$kind.log" \
    --sequence event=screen,screen=home,play=true \
    --sequence event=screen,screen=level_list \
    --sequence event=screen,screen=level_types,level=1 \
    --sequence event=state,new=Playing \
    --sequence event=screen,screen=pause --sequence event=screen,screen=run \
    --sequence event=screen,screen=pause --sequence event=screen,screen=run \
    --sequence event=screen,screen=game_over,level=1 \
    --sequence event=screen,screen=home,play=true,hud=false,car=true \
    --sequence event=screen,screen=level_list \
    --forbid event=tap
done
straight=$(collected "$work/straight.log")
for kind in keys pad; do
  [ "$(collected "$work/$kind.log")" != "$straight" ] || { echo "$kind: steering changed nothing ($straight collected)"; exit 1; }
done
echo "keys and pad: all checks passed"
