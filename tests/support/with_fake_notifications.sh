#!/usr/bin/env bash
# Runs a command beside a fake desktop notification server on the current session bus (start it
# under dbus-run-session): ZANTIRO_FAKE_NOTIFY_LOG names the file of the notifications it got.
set -euo pipefail
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
/usr/bin/python3 "$(dirname "$0")/fake_notifications.py" "$work/notified.jsonl" "$work/ready" &
server=$!
for _ in $(seq 100); do
  [ -e "$work/ready" ] && break
  sleep 0.05
done
[ -e "$work/ready" ] || { echo "the fake notification server did not start"; exit 1; }
export ZANTIRO_FAKE_NOTIFY_LOG="$work/notified.jsonl"
"$@"
