#!/usr/bin/env bash
# Builds the browser version in build-web/ (WebAssembly, with Debian's Emscripten) and serves it on
# http://127.0.0.1:PORT/ with Python's web server until Ctrl+C.
#   web.sh [PORT]     PORT 8000 unless given
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "web.sh: \"$port\" is no port number (1 to 65535); usage: web.sh [PORT], 8000 by default" >&2
  exit 2
fi
port=$((10#$port))
# Asked before the build, so a taken port does not cost one.
port_taken() {
  python3 - "$port" <<'PY'
import socket, sys
s = socket.socket()
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError:
    sys.exit(0)
sys.exit(1)
PY
}
taken_message() {
  echo "web.sh: port $port on 127.0.0.1 is taken by another program; choose another: bash scripts/web.sh PORT" >&2
}
if port_taken; then taken_message; exit 1; fi
bash scripts/setup.sh web
# Emscripten runs Debian's acorn under Node; a Node from elsewhere finds it only there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset web >/dev/null
# The whole site, its service worker included: without it a player keeps the last build offline.
cmake --build --preset web --target web web_offline -j "$(nproc)"
# Taken again while we built: the server would only print a trace.
if port_taken; then taken_message; exit 1; fi
echo "zUMbRAX in the browser: http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
