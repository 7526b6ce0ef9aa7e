#!/usr/bin/env bash
# The way out of a song that cannot load, by taps: with no song server the loading screen shows
# the no-internet panel with RETRY and HOME; RETRY tries again (and fails again), HOME goes back
# to the home screen, where PLAY still works.
#   song_failure_taps.sh ZANTIRO LOG_CHECK
set -euo pipefail
game=$1
check=$2
source "$(dirname "$0")/lib.sh"
e2e_start "$game"
printf '{"songServer": "http://127.0.0.1:1", "probeUrl": "http://127.0.0.1:1/probe"}\n' >"$work/closed.json"
cat >"$work/taps.jsonl" <<'TAPS'
{"at": 0.5, "tap": "CLAIM", "within": 5}
{"tap": "PLAY", "within": 5}
{"tap": "Canvas/LevelList/Scroll/Content/1/Play", "within": 5}
{"tap": "Canvas/GameOptions/Window/Slot2", "within": 5}
{"tap": "RETRY", "within": 10}
{"tap": "HOME", "within": 10}
{"tap": "PLAY", "within": 5}
TAPS
e2e_run taps "$game" --headless --log-json --data-dir "$work/data" --settings "$work/closed.json" \
  --input-script "$work/taps.jsonl" --quit-after 15
"$check" "$work/taps.log" \
  --sequence event=no_internet,progress=0% \
  --sequence event=tap,label=RETRY --sequence event=song_retry --sequence event=no_internet \
  --sequence event=tap,label=HOME --sequence event=screen,screen=home_from_loading \
  --sequence event=screen,screen=home --sequence event=screen,screen=level_list \
  --forbid event=song_ready
echo "song failure taps: all checks passed"
