#!/usr/bin/env bash
# Start-up: both scenes load and the game exits 0 after --quit-after; a second start on the same
# data folder reads back what the first stored; a bad settings file or option ends with exit
# code 2 and a message naming the file, line and column — never a crash.
#   start_and_stored_state.sh ZANTIRO LOG_CHECK
set -euo pipefail
game=$1
check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$game" --headless --log-json --quit-after 2 --data-dir "$work/data" >"$work/first.log"
"$check" "$work/first.log" --sequence "event=scene_loaded,scene=Loading" --sequence "event=scene_loaded,scene=Main"

# What a player's earlier session left: coins, switches and a best score.
sqlite3 "$work/data/prefs.db" "insert or replace into prefs(key, type, value) values
  ('KESTO_COINS', 0, 777), ('MusicPreference', 0, 0), ('HIGHSCORE12', 0, 42);"
"$game" --headless --log-json --quit-after 1 --data-dir "$work/data" >/dev/null
test "$(sqlite3 "$work/data/prefs.db" "select value from prefs where key='KESTO_COINS'")" = 777
test "$(sqlite3 "$work/data/prefs.db" "select value from prefs where key='MusicPreference'")" = 0
test "$(sqlite3 "$work/data/prefs.db" "select value from prefs where key='HIGHSCORE12'")" = 42

# A syntax error, a number out of range and a pipe: exit 2, naming the file (and line:column).
printf '{"songServer": "x",\n  "probeUrl" "y"}\n' >"$work/bad.json"
printf '{\n  "adVideoSeconds": 1e400}\n' >"$work/huge.json"
mkfifo "$work/pipe.json"
for bad in "bad.json:2:" "huge.json:2:21:" "pipe.json: not a regular file"; do
  file=${bad%%:*}
  set +e
  timeout 20 "$game" --headless --settings "$work/$file" --data-dir "$work/data" 2>"$work/bad.err"
  code=$?
  set -e
  test "$code" = 2 || { echo "bad settings $file: exit $code"; cat "$work/bad.err"; exit 1; }
  grep -qF "$bad" "$work/bad.err" || { echo "no '$bad' in: $(cat "$work/bad.err")"; exit 1; }
done
echo ok
