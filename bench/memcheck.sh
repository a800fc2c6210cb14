#!/usr/bin/env bash
# Runs the unit test programs under Valgrind's memcheck, from a Debug build without sanitizers
# (build-memcheck), and sums up each one's errors and leaks. Not part of the test command: it takes
# minutes. Leaks are listed down to "possibly lost"; Qt's still-reachable blocks are left alone.
#   bash bench/memcheck.sh [test_game test_view ...]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
build=build-memcheck
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZUMBRAX_SANITIZE=OFF -DZUMBRAX_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
tests=("$@")
[ ${#tests[@]} -eq 0 ] && tests=(test_game test_pixels test_store test_view_core test_view test_platform test_app)
mkdir -p "$build/memcheck"
export QT_QPA_PLATFORM=offscreen
status=0
for t in "${tests[@]}"; do
  rm -f "$build/memcheck/$t".*.log
  # The program's own directory is where the app tests keep their files; run from there.
  (cd "$build/bin" && valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible \
     --errors-for-leak-kinds=definite,indirect --num-callers=30 --fullpath-after= --error-exitcode=99 --log-file="../memcheck/$t.%p.log" \
     "./$t" --gtest_brief=1 >"../memcheck/$t.out" 2>&1) && rc=0 || rc=$?
  # One log a process: some tests run a child of their own.
  summary=$(cat "$build/memcheck/$t".*.log | grep -E "ERROR SUMMARY|definitely lost:|indirectly lost:|possibly lost:" |
            sed 's/^==[0-9]*== *//' | tr '\n' ';')
  ours=$(cat "$build/memcheck/$t".*.log | grep -cE "\((/work|$PWD)/(game|view|app|platform)/" || true)
  echo "$t: exit $rc (99: memcheck errors; 1: a test failed, as timing tests do at valgrind's pace); frames in our code: $ours; $summary"
  [ "$rc" -eq 0 ] || status=1
done
exit $status
