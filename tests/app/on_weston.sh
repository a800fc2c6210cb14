#!/usr/bin/env bash
# Runs a command as a client of its own headless Weston compositor (the `wayland` platform), then
# takes the compositor down again.
set -euo pipefail
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=zumbrax-test QT_QPA_PLATFORM=wayland
# Qt's title-bar plugin leaves an allocation that the leak check finds after the plugin is gone,
# where no suppression can name it; the window needs no title bar here.
export QT_WAYLAND_DISABLE_WINDOWDECORATION=1
export LSAN_OPTIONS="suppressions=$(dirname "$0")/wayland_lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston=$!
trap 'kill "$weston" 2>/dev/null; wait "$weston" 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do
  [ -S "$runtime/$WAYLAND_DISPLAY" ] && break
  kill -0 "$weston" 2>/dev/null || { cat "$runtime/weston.log" >&2; exit 1; }
  sleep 0.1
done
"$@"
