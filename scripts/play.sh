#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZUMBRAX_TESTS=OFF -DZUMBRAX_BENCH=OFF >/dev/null
cmake --build build
exec build/bin/zumbrax
