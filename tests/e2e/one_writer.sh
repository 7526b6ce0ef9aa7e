#!/usr/bin/env bash
# One game per data folder: while a game runs on a folder, a second one started on it says the
# game is already running and ends (exit 3) before it opens any store; the first plays on
# unharmed; once the first has gone the folder is free again.
#   one_writer.sh ZANTIRO LOG_CHECK
set -euo pipefail
game=$1
check=$2
source "$(dirname "$0")/lib.sh"
e2e_start "$game"

"$game" --headless --log-json --data-dir "$work/data" --speed 1 --quit-after 120 >"$work/first.log" 2>"$work/first.err" &
first=$!
trap 'kill "$first" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 300); do
  grep -q '"scene":"Main"' "$work/first.log" && break
  sleep 0.1
done
grep -q '"scene":"Main"' "$work/first.log" || { echo "the first game did not start"; cat "$work/first.err"; exit 1; }

echo "== a second game on the same data folder"
set +e
"$game" --headless --log-json --data-dir "$work/data" --quit-after 2 >"$work/second.log" 2>"$work/second.err"
rc=$?
set -e
[ "$rc" -eq 3 ] || { echo "second game: exit $rc, expected 3"; cat "$work/second.err"; exit 1; }
grep -q "already running" "$work/second.err" || { echo "second game: no word of the first"; cat "$work/second.err"; exit 1; }
"$check" "$work/second.log" --sequence event=already_running --forbid event=scene_loaded
kill -0 "$first" || { echo "the first game ended"; cat "$work/first.err"; exit 1; }

echo "== the first game gone: the folder is free"
kill "$first"
wait "$first" || true
# A few seconds of game time: a sanitizer build under load can take more than one to show Main.
e2e_run third "$game" --headless --log-json --data-dir "$work/data" --quit-after 5
"$check" "$work/third.log" --sequence event=scene_loaded,scene=Main --forbid event=already_running
echo "one writer: all checks passed"
