#!/usr/bin/env bash
# Builds the browser version in build-web/ (WebAssembly, with Debian's Emscripten) and serves it on
# http://127.0.0.1:8000/ with Python's web server until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh web
# Emscripten runs Debian's acorn under Node; a Node from elsewhere finds it only there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset web >/dev/null
cmake --build --preset web --target web -j "$(nproc)"
echo "zUMbRAX in the browser: http://127.0.0.1:8000/"
exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site
