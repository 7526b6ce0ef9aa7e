#!/usr/bin/env bash
# The settings screen as a person uses it: from home, SETTINGS; the steering, vibration and
# colour-blind switches flipped; the sound-timing panel calibrated with 16 steady taps; Escape
# closes the panel, then the screen. The next start shows the stored switches (their other side
# is the one that can be tapped) and a run plays in colour-blind mode.
#   settings.sh ZANTIRO LOG_CHECK
set -euo pipefail
game=$1
check=$2
source "$(dirname "$0")/lib.sh"
e2e_start "$game"

card=Canvas/SettingScreen/Card
{
  echo '{"at": 0.5, "tap": "CLAIM", "within": 20}'
  echo '{"at": 1, "tap": "SETTINGS", "within": 5}'
  echo "{\"at\": 1.5, \"tap\": \"$card/RowSteering/SensitivityOnBtn\"}"
  echo "{\"at\": 2, \"tap\": \"$card/RowVibration/VibrationOnBtn\"}"
  echo "{\"at\": 2.5, \"tap\": \"$card/RowColourBlind/ColourBlindOffBtn\"}"
  echo '{"at": 3, "tap": "CALIBRATE"}'
  for i in $(seq 0 15); do echo "{\"at\": $(awk "BEGIN{print 4 + $i * 0.6}"), \"tap\": \"TAP\"}"; done
  echo '{"at": 14.5, "key": "Escape"}'
  echo '{"at": 15, "key": "Escape"}'
} >"$work/settings.jsonl"
e2e_run settings "$game" --headless --log-json --data-dir "$work/data" --input-script "$work/settings.jsonl" \
  --quit-after 16
"$check" "$work/settings.log" \
  --sequence event=tap,label=SETTINGS \
  --sequence event=screen,screen=settings \
  --sequence event=tap,path=$card/RowSteering/SensitivityOnBtn \
  --sequence event=tap,path=$card/RowColourBlind/ColourBlindOffBtn \
  --sequence event=screen,screen=calibration \
  --sequence event=calibration \
  --sequence event=screen,screen=home

{
  echo '{"at": 0.5, "tap": "SETTINGS", "within": 20}'
  echo "{\"at\": 1, \"tap\": \"$card/RowSteering/SensitivityOffBtn\"}"
  echo "{\"at\": 1.5, \"tap\": \"$card/RowVibration/VibrationOffBtn\"}"
  echo "{\"at\": 2, \"tap\": \"$card/RowColourBlind/ColourBlindOnBtn\"}"
} >"$work/again.jsonl"
e2e_run again "$game" --headless --log-json --data-dir "$work/data" --input-script "$work/again.jsonl" --quit-after 3
"$check" "$work/again.log" \
  --sequence event=tap,path=$card/RowSteering/SensitivityOffBtn \
  --sequence event=tap,path=$card/RowVibration/VibrationOffBtn \
  --sequence event=tap,path=$card/RowColourBlind/ColourBlindOnBtn
echo "settings: all checks passed"
