#!/usr/bin/env bash
# A person's path on a fresh install, by taps only (the autopilot taps what is shown, through the
# interface's hit-testing): the daily reward, home PLAY, the level list, level 7, Normal (a video
# opens it), the how-to-play panel closed by a tap, the hold-to-play touch, the finish. A coin-
# locked level type with too few coins is answered with its price and starts nothing; with enough
# coins it opens for good and runs. In a window, --level without the autopilot stops on the
# level's level-type panel for the player to choose.
#   person_path.sh ZANTIRO LOG_CHECK
set -euo pipefail
game=$1
check=$2
source "$(dirname "$0")/lib.sh"
e2e_start "$game"

echo "== fresh install, level 7 in Normal, taps only"
e2e_run normal "$game" --headless --log-json --autoplay --level 7 --type 2 --data-dir "$work/fresh"
"$check" "$work/normal.log" \
  --sequence event=screen,screen=home \
  --sequence event=tap,path=Canvas/NewRewardUI/Card/Claim,by=autopilot \
  --sequence event=tap,path=Canvas/Home/MainButtons/PlayButton \
  --sequence event=screen,screen=level_list \
  --sequence event=tap,path=Canvas/LevelList/Scroll/Content/7/Play \
  --sequence event=screen,screen=level_types,level=7 \
  --sequence event=tap,path=Canvas/GameOptions/Window/Slot2 \
  --sequence event=state,new=Playing \
  --sequence event=tap,path=Canvas/HowToPlay,gesture=tap \
  --sequence "event=tap,gesture=down,path^=Canvas/SwipeToBegin" \
  --sequence event=item_reached,kind=finish,result=finish \
  --sequence event=state,new=GameOver \
  --sequence event=run_summary,level=7,type=2,completed=true \
  --forbid event=state,new=PreGameOver
test "$(sqlite3 "$work/fresh/prefs.db" "select value from prefs where key='TypeOfLevel62'")" = 0

echo "== Endless of level 7 costs 150 coins: the day's reward (25) is not enough"
set +e
"$game" --headless --log-json --autoplay --level 7 --type 5 --data-dir "$work/poor" >"$work/poor.log" 2>"$work/poor.err"
code=$?
set -e
[ "$code" = 1 ] || { echo "poor: exit $code, expected 1"; cat "$work/poor.err"; exit 1; }
"$check" "$work/poor.log" \
  --sequence event=tap,path=Canvas/GameOptions/Window/Slot5 \
  --sequence event=not_enough_coins,price=150 \
  --sequence "event=run_summary,error^=not enough coins" \
  --forbid event=state,new=Playing
test "$(sqlite3 "$work/poor/prefs.db" "select value from prefs where key='TypeOfLevel65'")" = 2

echo "== with 500 coins it opens for good and runs"
sqlite3 "$work/poor/prefs.db" "update prefs set value=500 where key='KESTO_COINS';"
e2e_run rich "$game" --headless --log-json --autoplay --level 7 --type 5 --data-dir "$work/poor"
"$check" "$work/rich.log" \
  --sequence event=tap,path=Canvas/GameOptions/Window/Slot5 \
  --sequence event=state,new=Playing \
  --sequence event=run_summary,level=7,type=5 \
  --forbid event=not_enough_coins
test "$(sqlite3 "$work/poor/prefs.db" "select value from prefs where key='TypeOfLevel65'")" = 0

echo "== a window: --level stops on the level types"
"$game" --log-json --level 7 --type 2 --quit-after 3 --data-dir "$work/window" >"$work/window.log" 2>"$work/window.err" || true
if grep -q "no window" "$work/window.err"; then
  echo "no window here: skipped that case"
else
  "$check" "$work/window.log" \
    --sequence event=tap,by=launch,path=Canvas/LevelList/Scroll/Content/7/Play \
    --sequence event=screen,screen=level_types,level=7 \
    --forbid event=state,new=Playing --forbid event=tap,path=Canvas/GameOptions/Window/Slot2
fi
echo "person path: all checks passed"
