#!/usr/bin/env bash
# Sets up, builds the game and starts it. Extra arguments go to the game
# (for example: ./scripts/play.sh --scene Playground --phone).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target skyswing -j"$(nproc)"
exec "$root/build/release/skyswing" "$@"
