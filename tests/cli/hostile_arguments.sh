#!/usr/bin/env bash
# Hostile arguments and files on the game's command line: each run ends with a message and
# the expected exit status, never a crash. Usage: hostile_arguments.sh GAME WORK_DIR
set -uo pipefail
game="$1"; work="$2"
rm -rf "$work" && mkdir -p "$work/data"
weird="$work/$(printf 'sc\xffene').json"   # a file name that is not UTF-8
cp "$(dirname "$0")/data/Empty.json" "$weird"
mkfifo "$work/pipe.json"
long="$(printf 'n%.0s' {1..300}).json"            # a name part past the system's 255

failures=0
# expect STATUS MESSAGE ARGS...: runs the game, checks its exit status and that stderr holds MESSAGE.
expect() {
  local status="$1" message="$2"; shift 2
  local err code
  err="$("$game" "$@" 2>&1 >/dev/null)"; code=$?
  if [[ $code -ne $status ]] || ! grep -qF -- "$message" <<<"$err"; then
    echo "FAIL: $* -> exit $code (wanted $status), wanted a message with: $message"
    echo "$err" | tail -5
    failures=$((failures + 1))
  fi
}

#      status  message                          arguments
expect 1 "no scene with build index"            --scene 99999999999999999999 --data-dir "$work/data"
expect 1 "not a regular file"                   --headless --scene "$work/pipe.json" --frames 1 --data-dir "$work/data"
expect 1 "not a regular file"                   --headless --scene Playground --input "$work/pipe.json" --frames 1 --data-dir "$work/data"
expect 1 "no such scene file"                   --headless --scene "$long" --frames 1 --data-dir "$work/data"
expect 1 "$long"                                --headless --scene Playground --input "$long" --frames 1 --data-dir "$work/data"
expect 0 ""                                      --headless --scene "$weird" --frames 1 --data-dir "$work/data" --dump "$work/weird.json"

grep -q '"scene": "sc' "$work/weird.json" 2>/dev/null || { echo "FAIL: no dump for the scene with a non-UTF-8 name"; failures=$((failures + 1)); }
exit $((failures > 0))
