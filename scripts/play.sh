#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZUMBRAX_TESTS=OFF -DZUMBRAX_BENCH=OFF >/dev/null
cmake --build build
if [ -x build/bin/zumbrax ]; then
  exec build/bin/zumbrax
else
  echo "Everything is built, but the game's main window is not there yet."
fi
