#!/usr/bin/env bash
# A data folder that cannot be written (here a read-only mount of it) still plays: the game
# says on screen that progress is not saved this session, plays the run to its end, and leaves
# the stores as they were. Skipped where no mount namespace can be made.
#   read_only_data.sh ZANTIRO LOG_CHECK
set -euo pipefail
game=$1
check=$2
source "$(dirname "$0")/lib.sh"
e2e_start "$game"
if ! unshare -rm true 2>/dev/null; then
  echo "no user and mount namespaces here"
  exit 77
fi

echo "== a first run fills the data folder"
e2e_run first "$game" --headless --autoplay --level 2 --type 2 --log-json --data-dir "$work/data"
cp "$work/data/prefs.db" "$work/prefs.before"

echo "== the same folder mounted read-only"
set +e
unshare -rm bash -c 'mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" && shift && exec "$@"' _ "$work/data" \
  "$game" --headless --autoplay --level 2 --type 2 --log-json --data-dir "$work/data" >"$work/ro.log" 2>"$work/ro.err"
rc=$?
set -e
[ "$rc" -eq 0 ] || { echo "read-only folder: exit $rc"; cat "$work/ro.err"; exit 1; }
"$check" "$work/ro.log" --sequence event=store_fault,fault=unopened --sequence event=run_summary,completed=true \
  --forbid event=already_running
cmp "$work/data/prefs.db" "$work/prefs.before" || { echo "the store changed"; exit 1; }
echo "read-only data folder: all checks passed"
