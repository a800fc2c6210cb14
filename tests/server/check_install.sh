#!/usr/bin/env bash
# The hall's install: `cmake --install --component hall` into a DESTDIR, then its systemd unit
# under systemd-analyze verify (pointed at the installed program) and its manual page under man's
# warnings (the unit's man: link is checked against that page, not the system's). No systemd needs to run.
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --component hall >/dev/null
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
etc=$prefix/etc
[ "$prefix" = /usr ] && etc=/etc
for f in "$prefix/sbin/zumbrax-hall" "$prefix/share/man/man8/zumbrax-hall.8" "$etc/zumbrax/zumbrax-hall.conf" \
         "$prefix/lib/systemd/system/zumbrax-hall.service"; do
  [ -e "$dest$f" ] || { echo "not installed: $f" >&2; find "$dest" >&2; exit 1; }
done
# The unit names the installed program and settings; here they are under $dest.
unit=$dest/zumbrax-hall.service
sed "s|=$prefix/sbin/|=$dest$prefix/sbin/|; s| $etc/| $dest$etc/|" "$dest$prefix/lib/systemd/system/zumbrax-hall.service" >"$unit"
grep -q "^ExecStart=$dest$prefix/sbin/zumbrax-hall --config $dest$etc/zumbrax/zumbrax-hall.conf$" "$unit" ||
  { echo "the unit does not start the installed program with its settings" >&2; cat "$unit" >&2; exit 1; }
out=$(SYSTEMD_LOG_LEVEL=notice systemd-analyze verify --man=no "$unit" 2>&1) || { echo "$out" >&2; exit 1; }
# Lines about other units of this machine are not ours.
if echo "$out" | grep -F "zumbrax-hall" >&2; then exit 1; fi
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$dest$prefix/share/man/man8/zumbrax-hall.8" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings" >&2; exit 1; }
"$dest$prefix/sbin/zumbrax-hall" --help | grep -q "usage: zumbrax-hall"
echo "installed, unit verified, manual page clean"
