#!/usr/bin/env bash
# The garage as a person uses it: on a fresh data folder the daily reward's coins buy the second
# road (the first vehicle upgrade costs more, so its BUY is not there to tap), buying selects it and
# the road laid for the coming run changes at once, Escape goes home; the next start lays that road
# too and drives the free vehicle.
#   garage.sh ZANTIRO LOG_CHECK
set -euo pipefail
game=$1
check=$2
source "$(dirname "$0")/lib.sh"
e2e_start "$game"

cat >"$work/garage.jsonl" <<'LINES'
{"at": 0.5, "tap": "CLAIM", "within": 20}
{"at": 1, "tap": "GARAGE", "within": 5}
{"at": 1.5, "tap": "ROADS"}
{"at": 2, "key": "Right"}
{"at": 3, "tap": "BUY"}
{"at": 4, "key": "Escape"}
LINES
e2e_run garage "$game" --headless --log-json --data-dir "$work/data" --input-script "$work/garage.jsonl" --quit-after 6
"$check" "$work/garage.log" \
  --sequence event=tap,label=CLAIM \
  --sequence event=tap,path=Canvas/BottomPanel/BtnCar \
  --sequence event=screen,screen=garage \
  --sequence event=tap,path=CharacterSelectionUI/BtnShopRoad \
  --sequence event=tap,path=CharacterSelectionUI/RoadButtons/Unlock \
  --sequence event=road,road=1 \
  --sequence event=screen,screen=home

# 0 coins left: the next vehicle shows LOCKED, so there is no BUY to tap.
cat >"$work/broke.jsonl" <<'LINES'
{"at": 1, "tap": "GARAGE", "within": 20}
{"at": 2, "key": "Right"}
{"at": 3, "tap": "BUY"}
LINES
set +e
"$game" --headless --log-json --data-dir "$work/data" --input-script "$work/broke.jsonl" --quit-after 8 \
  >"$work/broke.log" 2>"$work/broke.err"
code=$?
set -e
[ "$code" = 2 ] || { echo "broke: exit $code, expected 2 (BUY shown without coins?)"; cat "$work/broke.err"; exit 1; }
grep -q "broke.jsonl:3:" "$work/broke.err" || { echo "broke: $(cat "$work/broke.err")"; exit 1; }

e2e_run run "$game" --headless --autoplay --log-json --data-dir "$work/data" --level 1 --type 2 --quit-after 10
"$check" "$work/run.log" --sequence event=road,road=1 --sequence event=vehicle,model=0
echo "garage: all checks passed"
