#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/translations.sh check fails on a catalogue with a text untranslated
# (marked unfinished, or empty), one no longer in the sources (vanished or
# obsolete), or one that lupdate would change (a text of the sources
# missing), and passes the catalogue it was given as it is.
set -euo pipefail
source_dir=$1
check="$source_dir/tools/translations.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
catalogue="$source_dir/translations/stiromat_nl.ts"
failures=0

# expect STATUS NAME COMMAND...: the catalogue changed by the command (a
# filter) checks with STATUS (0 or 1).
expect() {
    local status=$1 name=$2 got=0
    shift 2
    mkdir -p "$scratch/$name"
    "$@" <"$catalogue" >"$scratch/$name/stiromat_nl.ts"
    "$check" check "$scratch/$name/stiromat_nl.ts" >"$scratch/$name.out" 2>&1 || got=$?
    if [ "$got" -ne "$status" ]; then
        echo "FAIL: $name: check ended with $got, not $status"
        cat "$scratch/$name.out"
        failures=$((failures + 1))
    fi
}

# The first translation of the catalogue, made unfinished in three ways.
first='0,/<translation>/s'
expect 0 unchanged cat
expect 1 unfinished sed -E "$first"'/<translation>/<translation type="unfinished">/'
expect 1 empty sed -E "$first"'/<translation>.*<\/translation>/<translation><\/translation>/'
expect 1 vanished sed -E "$first"'/<translation>/<translation type="vanished">/'
expect 1 obsolete sed -E "$first"'/<translation>/<translation type="obsolete">/'
# A message of the sources left out: lupdate would put it back.
expect 1 missing awk '/<message>/ && !done { skip = 1 }
    skip { if (/<\/message>/) { skip = 0; done = 1 }; next } { print }'

[ "$failures" -eq 0 ] || exit 1
echo "translations check: every fault found"
