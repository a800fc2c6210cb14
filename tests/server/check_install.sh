#!/usr/bin/env bash
# The hall's install: `cmake --install --component hall` into a folder, then its systemd unit
# under systemd-analyze verify (pointed at the installed program) and its manual page under man's
# warnings (the unit's man: link is checked against that page, not the system's). No systemd needs to run.
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
cmake --install "$build" --component hall --prefix "$dest/usr" >/dev/null
for f in usr/sbin/zumbrax-hall usr/share/man/man8/zumbrax-hall.8 usr/etc/zumbrax/zumbrax-hall.conf \
         usr/lib/systemd/system/zumbrax-hall.service; do
  [ -e "$dest/$f" ] || { echo "not installed: $f" >&2; find "$dest" >&2; exit 1; }
done
unit=$dest/zumbrax-hall.service
sed "s|/usr/local/|$dest/usr/|g" "$dest/usr/lib/systemd/system/zumbrax-hall.service" >"$unit"
grep -q "^ExecStart=$dest/usr/sbin/zumbrax-hall " "$unit" || { echo "ExecStart not where it was installed" >&2; cat "$unit" >&2; exit 1; }
out=$(SYSTEMD_LOG_LEVEL=notice systemd-analyze verify --man=no "$unit" 2>&1) || { echo "$out" >&2; exit 1; }
# Lines about other units of this machine are not ours.
if echo "$out" | grep -F "zumbrax-hall" >&2; then exit 1; fi
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$dest/usr/share/man/man8/zumbrax-hall.8" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings" >&2; exit 1; }
"$dest/usr/sbin/zumbrax-hall" --help | grep -q "usage: zumbrax-hall"
echo "installed, unit verified, manual page clean"
