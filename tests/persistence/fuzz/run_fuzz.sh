#!/usr/bin/env bash
# Builds the save-file reader with clang under libFuzzer, AddressSanitizer and UBSan, and
# fuzzes it for a bounded time. Usage: run_fuzz.sh SOURCE_ROOT WORK_DIR SECONDS
set -euo pipefail
root="$1"
work="$2"
seconds="$3"
here="$root/tests/persistence"
mkdir -p "$work/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" \
  "$root/src/persistence/NrbfReader.cpp" "$root/src/persistence/GameDataMessage.cpp" \
  "$here/fuzz/GameDataFuzz.cpp" -o "$work/gamedata_fuzz"
cp "$here/data/"*.bin "$work/corpus/"
cd "$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1"
./gamedata_fuzz -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -max_len=4096 \
  -dict="$here/fuzz/nrbf.dict" -print_final_stats=1 corpus
