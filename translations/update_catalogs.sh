#!/usr/bin/env bash
# Brings the Qt catalogs up to date with the texts the source marks (GAME_TEXT in the plain C++,
# QT_TRANSLATE_NOOP in the toolkit layer): a new text comes in unfinished, a text the source no
# longer has goes. The one way the catalogs change, but for their translations.
#   update_catalogs.sh LUPDATE SOURCE_DIR [CATALOG_DIR]   (the catalogs in SOURCE_DIR/translations by default)
set -euo pipefail
lupdate=$1
src=$2
out=${3:-$src/translations}
cd "$src"
catalogs=()
for ts in translations/zumbrax_*.ts; do catalogs+=("$out/$(basename "$ts")"); done
# No locations: a line moved is no change for a translator, and the catalogs stay quiet in review.
"$lupdate" -silent -extensions cpp,h -tr-function-alias QT_TRANSLATE_NOOP+=GAME_TEXT -locations none \
  -no-obsolete -no-ui-lines app platform shell view game web -ts "${catalogs[@]}"
