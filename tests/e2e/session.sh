#!/usr/bin/env bash
# A session a person plays by taps alone on a fresh install, three runs in a row: level 1 from
# the list, then the results' NEXT SONG, then a run left by the pause menu's HOME and a level
# chosen from the list again. Every home on the way shows PLAY, the parked vehicle and the
# wallet, and no in-run read-out or RESTART; PLAY from each leads to the level list. Once
# landscape, once portrait.
#   session.sh ZANTIRO LOG_CHECK
set -euo pipefail
game=$1
check=$2
source "$(dirname "$0")/lib.sh"
e2e_start "$game"

cat >"$work/session.jsonl" <<'LINES'
{"at": 0.5, "tap": "CLAIM", "within": 20}
{"after": 0.5, "tap": "PLAY", "within": 5}
{"after": 0.5, "tap": "Paper Lanterns", "within": 5}
{"after": 0.5, "tap": "Canvas/GameOptions/Window/Slot2", "within": 5}
{"tap": "Canvas/HowToPlay", "within": 30}
{"down": "Canvas/SwipeToBegin/Hand", "within": 5}
# the finger stays down to the finish; the results' NEXT SONG is the next level open
{"wait": "NEXT SONG", "within": 400}
{"up": true}
{"after": 0.5, "tap": "NEXT SONG", "within": 5}
{"after": 0.5, "tap": "Canvas/GameOptions/Window/Slot2", "within": 5}
{"wait": "RESUME", "within": 60}
{"down": "Canvas/SwipeToBegin/Hand", "within": 5}
{"wait": "Canvas/GameOverUI/HomeButton", "within": 400}
{"up": true}
{"after": 0.5, "tap": "Canvas/GameOverUI/HomeButton", "within": 5}
{"after": 0.5, "tap": "PLAY", "within": 5}
{"after": 0.5, "tap": "Paper Lanterns", "within": 5}
{"after": 0.5, "tap": "Canvas/GameOptions/Window/Slot2", "within": 5}
{"wait": "RESUME", "within": 60}
{"down": "Canvas/SwipeToBegin/Hand", "within": 5}
# lifting the finger pauses; the pause menu's HOME leaves the run
{"up": true, "after": 5}
{"after": 0.5, "tap": "Canvas/SwipeToBegin/PauseMenu/BtnHome", "within": 5}
{"after": 0.5, "tap": "PLAY", "within": 5}
{"after": 0.5, "tap": "Sunday Static", "within": 5}
{"after": 0.5, "tap": "Canvas/GameOptions/Window/Slot2", "within": 5}
{"wait": "RESUME", "within": 60}
{"down": "Canvas/SwipeToBegin/Hand", "within": 5}
{"wait": "Canvas/GameOverUI/HomeButton", "within": 400}
{"up": true}
{"after": 0.5, "tap": "Canvas/GameOverUI/HomeButton", "within": 5}
{"after": 0.5, "tap": "PLAY", "within": 5}
LINES

home="event=screen,screen=home,play=true,car=true,wallet=true,hud=false,restart=false"
for shape in landscape portrait; do
  echo "== $shape"
  flags=()
  [ "$shape" = portrait ] && flags=(--portrait)
  e2e_run "$shape" "$game" --headless --log-json --data-dir "$work/$shape" --input-script "$work/session.jsonl" \
    --quit-after 700 "${flags[@]}"
  log="$work/$shape.log"
  "$check" "$log" \
    --sequence "$home" \
    --sequence event=tap,label=PLAY --sequence event=screen,screen=level_list \
    --sequence event=screen,screen=level_types,level=1 --sequence event=state,new=Playing \
    --sequence event=screen,screen=game_over,level=1 \
    --sequence "event=tap,label^=NEXT SONG" --sequence event=screen,screen=level_types,level=2 \
    --sequence event=state,new=Playing --sequence event=screen,screen=game_over,level=2 \
    --sequence event=tap,path=Canvas/GameOverUI/HomeButton --sequence "$home" \
    --sequence event=tap,label=PLAY --sequence event=screen,screen=level_list \
    --sequence event=state,new=Playing --sequence event=screen,screen=pause \
    --sequence event=tap,path=Canvas/SwipeToBegin/PauseMenu/BtnHome --sequence "$home" \
    --sequence event=tap,label=PLAY --sequence event=screen,screen=level_list \
    --sequence event=screen,screen=level_types,level=2 --sequence event=state,new=Playing \
    --sequence event=screen,screen=game_over,level=2 \
    --sequence event=tap,path=Canvas/GameOverUI/HomeButton --sequence "$home" \
    --sequence event=tap,label=PLAY --sequence event=screen,screen=level_list \
    --forbid event=screen,screen=home,play=false --forbid event=screen,screen=home,hud=true \
    --forbid event=screen,screen=home,car=false --forbid event=screen,screen=home,restart=true
  test "$(grep -c '"screen":"game_over"' "$log")" = 3
  # the coins of the run left by HOME stay: the wallet never goes down in this session
  sqlite3 "$work/$shape/prefs.db" "select value from prefs where key='KESTO_COINS'" | awk '$1 < 25 {exit 1}'
done
echo "session: all checks passed"
