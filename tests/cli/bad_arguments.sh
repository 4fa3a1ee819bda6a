#!/usr/bin/env bash
# Unknown arguments print the usage text and exit with status 2.
set -uo pipefail
game="$1"
err="$("$game" --fly 2>&1)"
code=$?
[[ $code -eq 2 ]] || { echo "exit status $code, not 2"; exit 1; }
grep -q "unknown argument '--fly'" <<<"$err" || { echo "no message naming the argument"; exit 1; }
grep -q "usage:" <<<"$err" || { echo "no usage text"; exit 1; }
# A headless run without a frame count is refused the same way, not run with no end.
err="$("$game" --headless --scene Playground 2>&1)"
code=$?
[[ $code -eq 2 ]] || { echo "--headless without --frames: exit status $code, not 2"; exit 1; }
grep -q -- "--headless needs --frames N" <<<"$err" || { echo "no message asking for --frames"; exit 1; }
grep -q "usage:" <<<"$err" || { echo "no usage text for the missing --frames"; exit 1; }
