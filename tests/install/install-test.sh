#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game installed into a staging folder, checked as a desktop and the
# programs will use it. One step per call, so that ctest reports each:
#   install-test.sh install BUILD_DIR STAGING   cmake --install into STAGING
#   install-test.sh layout STAGING BUILT_SIM    every file in its place, and
#       brick-sim finding sample courses by bare name, installed and built
#   install-test.sh desktop STAGING             desktop-file-validate on each
#       desktop entry; exits 77 (skipped) with the reason when the tool is
#       missing
set -uo pipefail
# The programs speak English here, whatever the caller's locale; the
# catalogue's own check says which locale it sets.
export LANG=C.UTF-8
unset LC_ALL LC_MESSAGES LANGUAGE

faults=0
fault() {
    echo "FAIL: $*"
    faults=$((faults + 1))
}

# Starts brick-sim headless in an empty folder with --course NAME and says
# whether it took that course rather than the built-in one.
finds_course() {
    local program=$1 name=$2 scratch pid
    scratch=$(mktemp -d)
    (cd "$scratch" && exec "$program" --headless --listen 127.0.0.1:0 --course "$name" \
        >"$scratch/out" 2>"$scratch/err") &
    pid=$!
    for _ in $(seq 100); do
        grep -q "Listening on" "$scratch/out" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    local found=0
    if ! grep -q "Listening on" "$scratch/out"; then
        echo "$program did not start serving:"
        cat "$scratch/err"
        found=1
    elif [ -s "$scratch/err" ]; then
        echo "$program --course $name:"
        cat "$scratch/err"
        found=1
    fi
    rm -rf "$scratch"
    return $found
}

step=$1
shift
case "$step" in
install)
    build=$1 staging=$2
    rm -rf "$staging"
    if ! "${CMAKE:-cmake}" --install "$build" --prefix "$staging" >"$staging.log" 2>&1; then
        cat "$staging.log"
        echo "FAIL: cmake --install $build did not succeed"
        exit 1
    fi
    ;;
layout)
    staging=$1 built_sim=$2
    expected="games/brick-sim
games/stiromat
games/stiromat-scoreboard
share/applications/stiromat-scoreboard.desktop
share/applications/stiromat.desktop
share/doc/stiromat/LICENSE
share/doc/stiromat/changelog.gz
share/doc/stiromat/copyright
share/icons/hicolor/256x256/apps/stiromat.png
share/icons/hicolor/scalable/apps/stiromat.svg
share/man/man6/brick-sim.6.gz
share/man/man6/stiromat-scoreboard.6.gz
share/man/man6/stiromat.6.gz
share/stiromat/courses/README.md
share/stiromat/courses/golven.png
share/stiromat/courses/golven.txt
share/stiromat/help/tarn.en.html
share/stiromat/help/tarn.nl.html
share/stiromat/translations/stiromat_nl.qm"
    installed=$(cd "$staging" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
    while read -r file; do
        grep -qxF "$file" <<<"$installed" || fault "$file is not installed"
    done <<<"$expected"
    while read -r file; do
        grep -qxF "$file" <<<"$expected" || fault "$file is installed, but has no place in the layout"
    done <<<"$installed"
    for program in games/stiromat games/brick-sim games/stiromat-scoreboard; do
        [ -x "$staging/$program" ] || fault "$program is not executable"
    done
    # Every program has its manual page, which man reads without a warning.
    for program in "$staging"/games/*; do
        page=$staging/share/man/man6/$(basename "$program").6.gz
        if [ ! -f "$page" ]; then
            fault "$(basename "$program") has no manual page"
        elif warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) &&
            [ -n "$warnings" ]; then
            fault "man warns about $(basename "$page"): $warnings"
        fi
    done

    for entry in "$staging"/share/applications/*.desktop; do
        exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
        icon_name=$(sed -n 's/^Icon=//p' "$entry")
        [ -x "$staging/games/$exec_name" ] ||
            fault "$(basename "$entry") starts '$exec_name', which is not installed"
        compgen -G "$staging/share/icons/hicolor/*/apps/$icon_name.*" >/dev/null ||
            fault "$(basename "$entry")'s icon '$icon_name' is not installed"
    done

    # A course that lies only in the staging folder can be found only from
    # the program's own folder: this holds for a moved installation.
    cp "$staging/share/stiromat/courses/golven.png" "$staging/share/stiromat/courses/staged.png"
    cp "$staging/share/stiromat/courses/golven.txt" "$staging/share/stiromat/courses/staged.txt"
    finds_course "$staging/games/brick-sim" staged ||
        fault "the installed brick-sim does not find the course 'staged' beside it"
    rm "$staging/share/stiromat/courses/staged".*
    finds_course "$built_sim" golven ||
        fault "brick-sim in the build folder does not find the sample course 'golven'"

    # Every program speaks Dutch under a Dutch locale with the catalogue of
    # its installation, moved out of the build folder.
    moved=$(mktemp -d)
    cp -a "$staging/." "$moved"
    for program in "$moved"/games/*; do
        first=$(LANG=nl_NL.UTF-8 "$program" --help 2>&1 | head -n 1)
        [[ "$first" == "Gebruik: $(basename "$program") "* ]] ||
            fault "the installed $(basename "$program") does not speak Dutch under nl_NL: $first"
    done
    rm -rf "$moved"
    ;;
desktop)
    staging=$1
    if ! command -v desktop-file-validate >/dev/null; then
        echo "SKIPPED: desktop-file-validate is not installed (Debian package desktop-file-utils)"
        exit 77
    fi
    for entry in stiromat stiromat-scoreboard; do
        desktop-file-validate "$staging/share/applications/$entry.desktop" ||
            fault "desktop-file-validate rejects $entry.desktop"
    done
    ;;
*)
    echo "usage: install-test.sh install BUILD_DIR STAGING | layout STAGING BUILT_SIM | desktop STAGING"
    exit 2
    ;;
esac
[ "$faults" -eq 0 ]
