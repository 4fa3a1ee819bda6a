#!/usr/bin/env bash
# Runs the same headless command twice and expects byte-identical dumps.
set -euo pipefail
game="$1"; out="$2"
# A watch that names no object is an error with exit status 1 and a message.
set +e
"$game" --headless --scene MainMenu --frames 5 --data-dir "$out/data" --dump "$out/bad.json" --watch "Ghost/Transform.position" 2>"$out/err.txt"
code=$?
set -e
[[ $code -eq 1 ]] || { echo "a bad watch exited $code, not 1"; exit 1; }
grep -q "no object 'Ghost'" "$out/err.txt" || { echo "no message about the bad watch"; cat "$out/err.txt"; exit 1; }
# The hero walks and jumps in the yard: two runs give the same dump, byte for byte.
for name in a b; do
  "$game" --headless --scene Playground --frames 150 --seed 3 --data-dir "$out/data" \
    --input timelines/walk_then_jump.json --dump "$out/$name.json" --every-frame \
    --watch "Hero/Transform.position" --watch "Hero/StateManager.curState" \
    --screenshot 100:"$out/$name.png" 2>/dev/null
done
cmp "$out/a.json" "$out/b.json"
grep -q '"scene": "Playground"' "$out/a.json"
[[ -s "$out/a.png" ]] || { echo "no screenshot"; exit 1; }
