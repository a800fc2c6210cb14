#!/usr/bin/env bash
# Lays out the C++ (Debian's clang-format, .clang-format) and the page's scripts (Debian's
# js-beautify, .jsbeautifyrc) in place. JavaScript inside EM_JS and EM_ASM stands between
# "clang-format off" and "on": clang-format would break its arrows.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh format
git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
# Debian's js-beautify finds its modules through NODE_PATH when another node comes first.
git ls-files 'web/*.js' | NODE_PATH=/usr/share/nodejs xargs js-beautify --config .jsbeautifyrc -r >/dev/null
