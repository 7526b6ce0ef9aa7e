#!/usr/bin/env bash
# An installed tree runs from anywhere: `cmake --install` into a fresh prefix, then the installed
# program, started from an unrelated folder with a relative data folder, finds its assets and
# songs under the prefix (not in the build or source tree) and plays level 1 to its summary.
#   install_run.sh ZANTIRO LOG_CHECK CMAKE BUILD_DIR
set -euo pipefail
game=$1
check=$2
cmake=$3
build=$4
source "$(dirname "$0")/lib.sh"
e2e_start "$game"
"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log"
installed="$work/prefix/bin/zantiro"
[ -x "$installed" ] || { echo "no program at $installed"; exit 1; }
for f in share/applications/zantiro.desktop share/icons/hicolor/scalable/apps/zantiro.svg \
         share/zantiro/assets/scenes/Main.json share/zantiro/songs/song01.mp3; do
  [ -f "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && e2e_run installed "$installed" --headless --log-json --autoplay --level 1 --type 2 --data-dir data)
"$check" "$work/installed.log" \
  --sequence "event=install_paths,assets=$work/prefix/share/zantiro/assets,songs=$work/prefix/share/zantiro/songs" \
  --sequence event=song_server --sequence event=song_ready,level=1,type=2 \
  --sequence event=run_summary,level=1,completed=true
[ -f "$work/elsewhere/data/songs/song01.mp3" ] || { echo "the song is not in the relative data folder"; exit 1; }
echo "installed tree: all checks passed"
