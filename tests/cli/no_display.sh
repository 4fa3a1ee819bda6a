#!/usr/bin/env bash
# An interactive run on a machine without a display stops at once and says how to run headless.
set -uo pipefail
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
err="$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$game" --data-dir "$data" 2>&1)"
code=$?
[[ $code -ne 124 ]] || { echo "still running after 20 s without a display"; exit 1; }
[[ $code -ne 0 ]] || { echo "exit status 0 without a display"; exit 1; }
grep -q "no display found" <<<"$err" || { echo "no message saying there is no display: $err"; exit 1; }
grep -q -- "--headless" <<<"$err" || { echo "no hint on running headless"; exit 1; }
