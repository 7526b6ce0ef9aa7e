# Shared by the end-to-end scripts (sourced): a work folder removed on exit, the skip when the
# generated songs are missing, and a runner that keeps each game run's output for the checkers.

# e2e_start GAME: skips (exit 77) without songs beside GAME; sets $work.
e2e_start() {
  if [ ! -d "$(dirname "$1")/songs" ]; then
    echo "no generated songs beside $1 (build the songs target)"
    exit 77
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# e2e_run NAME COMMAND...: stdout to $work/NAME.log, stderr to $work/NAME.err; a failing run ends the test.
e2e_run() {
  local name=$1
  shift
  if ! "$@" >"$work/$name.log" 2>"$work/$name.err"; then
    echo "$name: the game failed"; cat "$work/$name.err"; exit 1
  fi
}
