#!/usr/bin/env bash
# Builds the scene-file loader with clang under libFuzzer, AddressSanitizer and UBSan, and
# fuzzes it for a bounded time.
# Usage: run_fuzz.sh SOURCE_ROOT WORK_DIR SECONDS SOURCE...   (the engine sources it needs)
set -euo pipefail
root="$1"
work="$2"
seconds="$3"
shift 3
here="$root/tests/platform/scene"
mkdir -p "$work/corpus"
binary="$work/scenefile_fuzz"
# Built again only when a source or header has changed since the last build.
if [[ ! -x "$binary" ]] || [[ -n "$(find "$root/src/platform/core" "$root/src/platform/scene" "$here" -newer "$binary" -name '*.[ch]*' -print -quit)" ]]; then
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DFMT_SHARED -DSPDLOG_COMPILED_LIB -DSPDLOG_FMT_EXTERNAL -DSPDLOG_SHARED_LIB \
  -DSKY_FUZZ_CONTENT_DIR="\"$here/data\"" -I"$root/src" -I"$here" \
  "$@" "$here/fuzz/SceneFileFuzz.cpp" -lspdlog -lfmt -pthread -o "$binary"
fi
cp "$here/data/scenes/"*.json "$here/data/templates/"*.json "$work/corpus/"
cd "$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1"
./scenefile_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -dict="$here/fuzz/scene.dict" -print_final_stats=1 corpus
