#!/usr/bin/env bash
# Song loading end to end: a fresh data folder downloads level 3 from the embedded song server
# and hands it over; a second start reads the cache and makes no download; a relative data folder
# given from another working folder keeps its download; a song cached at the data folder's top
# (the old layout) moves into songs/; with the song server
# and the probe on a closed port and an empty cache the run shows the no-internet state.
#   song_loading.sh ZANTIRO LOG_CHECK
set -euo pipefail
game=$1
check=$2
source "$(dirname "$0")/lib.sh"
e2e_start "$game"
run() {  # run NAME ARGS...: the game's event lines go to $work/NAME.log
  local name=$1
  shift
  e2e_run "$name" "$game" --headless --log-json --level 3 --type 2 --quit-after 20 "$@"
}
song=/demo/zantiro_songs/normal/song03.mp3

echo "== fresh data folder: download from the embedded server, then the hand-over"
run fresh --data-dir "$work/data"
"$check" "$work/fresh.log" \
  --sequence event=song_server,url^=http://127.0.0.1: \
  --sequence event=state,new=Playing \
  --sequence "event=download_start,url^=http://127.0.0.1:,url\$=$song" \
  --sequence event=progress \
  --sequence event=download_end,ok=true,status=200 \
  --sequence event=progress,text=100% \
  --sequence event=song_ready,level=3,type=2 \
  --forbid event=no_internet --forbid event=song_error
[ -f "$work/data/songs/song03.mp3" ] || { echo "fresh: song03.mp3 is not in the cache"; exit 1; }
ls "$work/data/songs" | grep -q '\.part$' && { echo "fresh: a partial file is left"; exit 1; }

echo "== second start, same data folder: from the cache, no download"
run again --data-dir "$work/data"
"$check" "$work/again.log" \
  --sequence event=song_cached,file=song03.mp3 --sequence event=song_ready,level=3,type=2 \
  --forbid event=download_start --forbid event=no_internet

echo "== a song cached beside the stores (the layout before songs/): moved into songs/ and used"
mv "$work/data/songs/song03.mp3" "$work/data/song03.mp3"
run moved --data-dir "$work/data"
"$check" "$work/moved.log" \
  --sequence event=song_cached,file=song03.mp3 --sequence event=song_ready,level=3,type=2 \
  --forbid event=download_start
[ -f "$work/data/songs/song03.mp3" ] && [ ! -e "$work/data/song03.mp3" ] || { echo "moved: song03.mp3 not moved"; exit 1; }
[ -f "$work/data/prefs.db" ] || { echo "moved: the store left the top of the data folder"; exit 1; }

echo "== relative --data-dir, started from another folder: the download is kept and played"
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && run relative --data-dir reldir)
"$check" "$work/relative.log" \
  --sequence event=download_end,ok=true --sequence event=song_ready,level=3,type=2 --forbid event=song_error
[ -f "$work/elsewhere/reldir/songs/song03.mp3" ] || { echo "relative: song03.mp3 is not in the cache"; exit 1; }

echo "== song server and probe on a closed port, empty cache: no internet"
printf '{"songServer": "http://127.0.0.1:1", "probeUrl": "http://127.0.0.1:1/probe"}\n' >"$work/closed.json"
run closed --data-dir "$work/empty" --settings "$work/closed.json"
"$check" "$work/closed.log" \
  --sequence event=state,new=Playing --sequence event=no_internet,progress=0% \
  --forbid event=download_start --forbid event=song_ready --forbid event=song_server
echo "song loading: all checks passed"
