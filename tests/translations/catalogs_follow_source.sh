#!/usr/bin/env bash
# The catalogs are what lupdate makes of the source: brought up to date in a copy of their own,
# they must not change (a marked text missing, an entry the source no longer has), and every
# entry must be translated.
#   catalogs_follow_source.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src"/translations/zumbrax_*.ts "$work/"
bash "$src/translations/update_catalogs.sh" "$lupdate" "$src" "$work"
status=0
for ts in "$src"/translations/zumbrax_*.ts; do
  if ! diff -u "$ts" "$work/$(basename "$ts")" >&2; then
    echo "$(basename "$ts") is not what lupdate makes of the source; run the update_catalogs target" >&2
    status=1
  fi
  if grep -n -B2 'type="unfinished"' "$ts" >&2; then
    echo "$(basename "$ts") has texts without a translation" >&2
    status=1
  fi
done
exit $status
