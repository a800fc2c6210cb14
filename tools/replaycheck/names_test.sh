#!/bin/sh
# A replay whose name holds a line feed cannot fake a "matches" line: zumbrax-replay-check quotes
# names that do not print, and one file still gives one line.
set -eu
check=$1 replay=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
forged="$dir/x: does not match
y.zumbrax-replay: matches: score 999"
cp "$replay" "$forged"
out=$("$check" "$forged" "$dir/plain.zumbrax-replay" || true)
printf '%s\n' "$out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 2 ] || { echo "one line a file expected" >&2; exit 1; }
printf '%s\n' "$out" | head -n 1 | grep -qF "\"$dir/x: does not match\\ny.zumbrax-replay: matches: score 999\": matches: score 229" ||
  { echo "the name was not quoted" >&2; exit 1; }
printf '%s\n' "$out" | tail -n 1 | grep -q "^$dir/plain.zumbrax-replay: cannot be read: No such file or directory$" ||
  { echo "a plain name is not written as it is" >&2; exit 1; }
