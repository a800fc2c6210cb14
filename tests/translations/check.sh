#!/usr/bin/env bash
# Every text of the desktop entry, the AppStream metadata, the help file and the manual page has a
# finished translation in each language: the catalogs are brought up to date with the English
# sources in a copy of their own, and nothing may then be untranslated or fuzzy.
#   check.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

complete() {  # complete LABEL PO POT
  local stats
  stats=$(msgmerge --quiet --no-fuzzy-matching --output-file=- "$2" "$3" | msgfmt --check --statistics -o /dev/null - 2>&1)
  if [[ $stats == *untranslated* || $stats == *fuzzy* ]]; then
    echo "$1: $stats" >&2
    # The texts that want translating, as the catalog holds them.
    msgmerge --quiet --no-fuzzy-matching --output-file=- "$2" "$3" | msgattrib --no-obsolete --only-fuzzy >&2
    msgmerge --quiet --no-fuzzy-matching --output-file=- "$2" "$3" | msgattrib --no-obsolete --untranslated >&2
    status=1
  fi
}

xgettext --from-code=UTF-8 --package-name=zumbrax -o "$work/desktop.pot" \
  "$src"/packaging/io.github.zumbrax.zumbrax.desktop "$src"/packaging/io.github.zumbrax.zumbrax.metainfo.xml
while read -r lang; do
  [[ $lang =~ ^[a-z] ]] || continue
  complete "desktop entry and metadata, $lang" "$src/translations/desktop/$lang.po" "$work/desktop.pot"
done <"$src/translations/desktop/LINGUAS"

mkdir -p "$work/tree/translations" "$work/tree/packaging" "$work/tree/resources"
cp -r "$src/translations/docs" "$src/translations/po4a.cfg" "$work/tree/translations/"
cp "$src/packaging/zumbrax.6" "$work/tree/packaging/"
cp "$src/resources/zumbrax.hlp" "$work/tree/resources/"
(cd "$work/tree" && po4a --no-translations --quiet translations/po4a.cfg)
for po in "$work"/tree/translations/docs/*.po; do
  complete "help file and manual page, $(basename "$po" .po)" "$po" "$work/tree/translations/docs/zumbrax-docs.pot"
done
exit $status
