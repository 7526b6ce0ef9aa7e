#!/usr/bin/env bash
# The player's own song end to end: --import plays a generated MP3 as level 999 in type 1 to
# the finish, and the second time takes its rhythm from the analysis cache; a file that is not
# audio, or one the decoding library spins on, is refused with the reason and ends the headless
# program; a missing file is refused at start with exit 2.
#   import_song.sh ZANTIRO LOG_CHECK
set -euo pipefail
game=$1
check=$2
source "$(dirname "$0")/lib.sh"
e2e_start "$game"
songs="$(dirname "$game")/songs"
cp "$songs/song07.mp3" "$work/My Song.mp3"

echo "== --import with the autopilot: decoded, analysed, played to the finish"
e2e_run played "$game" --headless --autoplay --import "$work/My Song.mp3" --log-json --data-dir "$work/data"
"$check" "$work/played.log" \
  --sequence event=screen,screen=browser \
  --sequence "event=import_start,file=My Song.mp3" \
  --sequence event=progress \
  --sequence event=import_done \
  --sequence event=state,new=Playing \
  --sequence event=rhythm_cache,hit=false \
  --sequence event=song_ready,level=999,type=1 \
  --sequence event=song_record,record=0,new_best=true \
  --sequence event=run_summary,level=999,type=1,completed=true \
  --forbid event=import_error

echo "== the same song again: its rhythm from the cache, no analysis"
e2e_run again "$game" --headless --autoplay --import "$work/My Song.mp3" --log-json --data-dir "$work/data"
"$check" "$work/again.log" \
  --sequence event=rhythm_cache,hit=true \
  --sequence event=song_ready,level=999,type=1 \
  --sequence event=song_record,record=0 \
  --sequence event=run_summary,level=999,type=1,completed=true \
  --forbid event=rhythm_cache,hit=false

echo "== by taps only: PLAY MY SONG (a panel says why, its video unlocks it), a folder of the music folder, the song"
mkdir -p "$work/music/Albums"
cp "$work/My Song.mp3" "$work/music/Albums/Tapped Song.mp3"
printf '{"storageRoot": "%s"}\n' "$work/music" >"$work/taps.json"
cat >"$work/taps.jsonl" <<'LINES'
{"at": 0.5, "tap": "CLAIM", "within": 20}
{"at": 1, "tap": "Canvas/Home/MainButtons/PlayMySong", "within": 5}
{"at": 1.5, "tap": "Canvas/UnlockMySong/Card/BtnWatch", "within": 5}
{"at": 2, "tap": "Canvas/Home/MainButtons/BtnPlayMySong", "within": 30}
{"at": 3, "tap": "Albums", "within": 10}
{"at": 4, "tap": "Tapped Song.mp3", "within": 10}
LINES
e2e_run taps "$game" --headless --log-json --settings "$work/taps.json" --data-dir "$work/taps" --input-script "$work/taps.jsonl" --quit-after 12
"$check" "$work/taps.log" \
  --sequence event=screen,screen=unlock_my_song \
  --sequence event=screen,screen=browser \
  --sequence event=tap,label=Albums \
  --sequence "event=import_start,file=Tapped Song.mp3" \
  --sequence event=import_done \
  --sequence event=state,new=Playing \
  --sequence event=song_ready,level=999,type=1

# Headless nobody can pick another file: a refused --import ends the program with exit 1.
refused_import() {
  local name=$1 file=$2
  set +e
  timeout 120 "$game" --headless --import "$file" --log-json --data-dir "$work/data" >"$work/$name.log" 2>"$work/$name.err"
  local rc=$?
  set -e
  [ "$rc" -eq 1 ] || { echo "$name: exit $rc, expected 1"; cat "$work/$name.err"; exit 1; }
}

echo "== a file that is not audio: the reason, no run, and the program ends"
printf 'not a song\n' >"$work/letter.mp3"
refused_import refused "$work/letter.mp3"
"$check" "$work/refused.log" \
  --sequence "event=import_error,file=letter.mp3,message^=This file is not" \
  --forbid event=song_ready --forbid event=state,new=Playing

echo "== a WAV whose LIST chunk makes the decoding library spin: refused, and the program still ends"
printf 'RIFF\xd8\x1f\x00\x9bWAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x01\x03\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00LIST\x6c\x00\x00\x00' >"$work/h.wav"
head -c 44 /dev/zero | tr '\0' '\377' >>"$work/h.wav"
printf '\xef' >>"$work/h.wav"
head -c 11 /dev/zero | tr '\0' '\377' >>"$work/h.wav"
[ "$(stat -c %s "$work/h.wav")" -eq 100 ] || { echo "h.wav: wrong size"; exit 1; }
refused_import stuck "$work/h.wav"
"$check" "$work/stuck.log" \
  --sequence "event=import_error,file=h.wav,message^=This file is not" \
  --forbid event=song_ready --forbid event=state,new=Playing

echo "== a missing file: refused at start"
set +e
"$game" --headless --import "$work/nothing.mp3" --data-dir "$work/data" >"$work/missing.log" 2>"$work/missing.err"
rc=$?
set -e
[ "$rc" -eq 2 ] || { echo "missing file: exit $rc, expected 2"; exit 1; }
grep -q "nothing.mp3" "$work/missing.err" || { echo "missing file: the message does not name it"; cat "$work/missing.err"; exit 1; }

echo "== a loop of symbolic links: refused at start with the reason, not as missing"
ln -s "$work/loop.mp3" "$work/loop.mp3"
set +e
"$game" --headless --import "$work/loop.mp3" --data-dir "$work/data" >"$work/loop.log" 2>"$work/loop.err"
rc=$?
set -e
[ "$rc" -eq 2 ] || { echo "link loop: exit $rc, expected 2"; exit 1; }
grep -q "symbolic links" "$work/loop.err" || { echo "link loop: the reason is not given"; cat "$work/loop.err"; exit 1; }
echo ok
