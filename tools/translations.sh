#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keeps the catalogues of the programs' words, translations/stiromat_*.ts,
# in step with the sources, with Qt's lupdate (Debian's qt6-l10n-tools).
#
#   tools/translations.sh update   read every text marked in src/ into each
#                                  catalogue: new texts come in unfinished,
#                                  texts gone from the sources go out
#   tools/translations.sh check [CATALOGUE...]
#                                  fail when a catalogue is not what update
#                                  makes, or holds a text not yet translated
#                                  (unfinished or empty) or no longer used
#                                  (ctest runs this, so CI does)
#
# Translate the unfinished texts in Qt Linguist (linguist-qt6) or in the
# .ts file itself: write the translation and drop type="unfinished".
set -euo pipefail
cd "$(dirname "$0")/.."

lupdate=$(command -v lupdate || true)
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
if [ ! -x "$lupdate" ]; then
    echo "translations: lupdate is not installed (Debian: qt6-l10n-tools)" >&2
    exit 1
fi

# Locations stay out, so that a catalogue changes only when a text does.
# STIROMAT_WORDS (base/Words.h) marks texts where there is no Qt.
read_sources() {
    "$lupdate" -silent -locations none -no-obsolete -extensions cpp,h \
        -tr-function-alias QT_TRANSLATE_NOOP+=STIROMAT_WORDS \
        -source-language en -target-language "$2" src -ts "$1"
}

catalogues=(translations/stiromat_*.ts)

case "${1:-}" in
update)
    for catalogue in "${catalogues[@]}"; do
        language=$(sed -E 's/.*stiromat_(.*)\.ts/\1/' <<<"$catalogue")
        read_sources "$catalogue" "$language"
        unfinished=$(grep -c 'type="unfinished"' "$catalogue" || true)
        echo "$catalogue: $unfinished text(s) to translate"
    done
    ;;
check)
    shift
    [ $# -eq 0 ] || catalogues=("$@")
    faults=0
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    for catalogue in "${catalogues[@]}"; do
        language=$(sed -E 's/.*stiromat_(.*)\.ts/\1/' <<<"$catalogue")
        [ -f "$catalogue" ] || { echo "translations: $catalogue is missing" >&2; exit 1; }
        cp "$catalogue" "$scratch/"
        read_sources "$scratch/$(basename "$catalogue")" "$language"
        if ! diff -u "$catalogue" "$scratch/$(basename "$catalogue")"; then
            echo "translations: $catalogue is not what the sources make; run tools/translations.sh update"
            faults=$((faults + 1))
        fi
        # The source text of every message that is not finished: marked so,
        # or with an empty translation.
        pattern='type="(unfinished|obsolete|vanished)"|<translation[^>]*/>|<translation[^>]*></translation>'
        if grep -qE "$pattern" "$catalogue"; then
            awk -v pattern="$pattern" '/<source>/ { source = $0 } $0 ~ pattern { print source }' \
                "$catalogue" | sed -E 's/^ *<source>(.*)<\/source>$/  \1/'
            echo "translations: $catalogue has the texts above unfinished or unused"
            faults=$((faults + 1))
        fi
    done
    if [ "$faults" -gt 0 ]; then
        exit 1
    fi
    echo "translations: ${#catalogues[@]} catalogue(s) complete and up to date"
    ;;
*)
    echo "usage: tools/translations.sh update|check" >&2
    exit 2
    ;;
esac
