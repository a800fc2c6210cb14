#!/usr/bin/env bash
# Builds everything with the sanitizers and warnings as errors, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
# The same as the test preset's environment, for the fuzz run below too.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# Every test belongs to a part that can be run alone (`ctest --preset test -L unit`).
unlabelled=$(ctest --preset test -N -LE '^(unit|widget|picture|e2e|soak|packaging|server)$' | sed -n 's/^Total Tests: //p')
if [ "$unlabelled" != 0 ]; then
  ctest --preset test -N -LE '^(unit|widget|picture|e2e|soak|packaging|server)$' >&2
  echo "These tests carry none of the labels unit, widget, picture, e2e, soak, packaging, server (tests/CMakeLists.txt)" >&2
  exit 1
fi
ctest --preset test -j "$jobs"

# The browser build: its game code replays the committed log under Node, its page plays in headless Chromium.
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
ctest --preset web
# The page's World view against the real hall: the native server over the site just built.
ctest --preset test -R '^world\.page$' --output-on-failure

# The settings reader, then the settings logic as a whole, under libFuzzer for a bounded time, in its own clang build; a crash fails the run.
# Only the fuzz target is built there, so the rest of the tree need not build under clang.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build-fuzz/corpus/ini
build-fuzz/bin/ini_fuzz -max_total_time=30 -print_final_stats=1 -dict=fuzz/ini.dict \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus/ini fuzz/corpus/ini 2>build-fuzz/ini_fuzz.log ||
  { tail -n 60 build-fuzz/ini_fuzz.log >&2; echo "ini_fuzz found a fault; the input is in build-fuzz/" >&2; exit 1; }
grep -E '^stat::number_of_executed_units' build-fuzz/ini_fuzz.log || true
# The replay reader likewise, and the headless check of the replays it accepts.
mkdir -p build-fuzz/corpus/replay
build-fuzz/bin/replay_fuzz -max_total_time=20 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
  build-fuzz/corpus/replay fuzz/corpus/replay 2>build-fuzz/replay_fuzz.log ||
  { tail -n 60 build-fuzz/replay_fuzz.log >&2; echo "replay_fuzz found a fault; the input is in build-fuzz/" >&2; exit 1; }
grep -E '^stat::number_of_executed_units' build-fuzz/replay_fuzz.log || true
# The hall of fame's rules on arbitrary stored halls and typed names.
mkdir -p build-fuzz/corpus/hall
build-fuzz/bin/hall_fuzz -max_total_time=20 -print_final_stats=1 -dict=fuzz/ini.dict \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus/hall 2>build-fuzz/hall_fuzz.log ||
  { tail -n 60 build-fuzz/hall_fuzz.log >&2; echo "hall_fuzz found a fault; the input is in build-fuzz/" >&2; exit 1; }
grep -E '^stat::number_of_executed_units' build-fuzz/hall_fuzz.log || true
# The settings logic as a whole: where the file goes and the merge of the high scores.
mkdir -p build-fuzz/corpus/settings
build-fuzz/bin/settings_fuzz -max_total_time=30 -print_final_stats=1 -dict=fuzz/ini.dict \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus/settings fuzz/corpus/settings 2>build-fuzz/settings_fuzz.log ||
  { tail -n 60 build-fuzz/settings_fuzz.log >&2; echo "settings_fuzz found a fault; the input is in build-fuzz/" >&2; exit 1; }
grep -E '^stat::number_of_executed_units' build-fuzz/settings_fuzz.log || true
