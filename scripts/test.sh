#!/usr/bin/env bash
# Builds everything with the sanitizers and warnings as errors, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZUMBRAX_SANITIZE=ON -DZUMBRAX_WERROR=ON >/dev/null
cmake --build build-test -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j "$jobs"

# The settings reader under libFuzzer for a bounded time, in its own clang build; a crash fails the run.
# Only the fuzz target is built there, so the rest of the tree need not build under clang.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZUMBRAX_FUZZ=ON -DZUMBRAX_TESTS=OFF -DZUMBRAX_BENCH=OFF -DZUMBRAX_WERROR=ON >/dev/null
cmake --build build-fuzz --target ini_fuzz
mkdir -p build-fuzz/corpus/ini
build-fuzz/bin/ini_fuzz -max_total_time=30 -print_final_stats=1 -dict=fuzz/ini.dict \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus/ini fuzz/corpus/ini 2>build-fuzz/ini_fuzz.log ||
  { tail -n 60 build-fuzz/ini_fuzz.log >&2; echo "ini_fuzz found a fault; the input is in build-fuzz/" >&2; exit 1; }
grep -E '^stat::number_of_executed_units' build-fuzz/ini_fuzz.log || true
