#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keeps the layers and the house style: which folder of src/ may include
# which, which Qt modules it may reach, the licence line on every source
# file, and clang-format's verdict on every C++ file. Run by test.sh; exits
# non-zero with one line for each fault it finds.
set -uo pipefail
cd "$(dirname "$0")/.."

# Folder: the folders of src/ it may include besides itself, then after a
# colon the Qt it may use (none, core or any). base is open to all.
LAYERS="
base:          : none
language:      : core
cli:           language : core
protocol:      : none
firmata:       protocol : none
sim:           protocol : none
board:         sim : none
event:         : none
stations:      event language : core
controls:      : core
brick:         controls : core
run:           brick controls : core
form:          run brick controls : core
window:        form controls : any
platform:      language : any
link:          protocol firmata sim : any
course-window: sim language : any
peer:          protocol sim : none
brick-sim:     peer board course-window sim protocol cli language : any
scoreboard:    stations event cli language : any
app:           * : any
"

faults=0
fault() {
    echo "lint: $*"
    faults=$((faults + 1))
}

declare -A allowed qt
while IFS= read -r row; do
    [ -z "$row" ] && continue
    folder=${row%%:*}
    rest=${row#*:}
    allowed[$folder]="base ${rest%%:*}"
    qt[$folder]=$(echo "${rest##*:}" | tr -d ' ')
done <<<"$LAYERS"

qt_headers=$(pkg-config --variable=includedir Qt6Core 2>/dev/null || true)

for dir in src/*/; do
    folder=$(basename "$dir")
    if [ -z "${allowed[$folder]+set}" ]; then
        fault "src/$folder has no row in the layer table of tools/lint.sh"
        continue
    fi
    [ -f "$dir/CMakeLists.txt" ] || fault "src/$folder has no CMakeLists.txt of its own"
    for file in "$dir"*.h "$dir"*.cpp; do
        [ -e "$file" ] || continue
        while IFS= read -r line; do
            number=${line%%:*}
            target=$(sed -E 's/.*#include "([^"/]+)\/.*/\1/' <<<"$line")
            [ "$target" = "$folder" ] && continue
            case " ${allowed[$folder]} " in
            *" * "* | *" $target "*) ;;
            *) fault "$file:$number includes from $target/, which src/$folder may not" ;;
            esac
        done < <(grep -nE '^#include "[^"/]+/' "$file")
        while IFS= read -r line; do
            number=${line%%:*}
            header=$(sed -E 's/.*#include <([^>]+)>.*/\1/' <<<"$line")
            case "${qt[$folder]}" in
            any) ;;
            none) fault "$file:$number includes <$header>; src/$folder uses no Qt" ;;
            core)
                if [ -n "$qt_headers" ] && [ ! -e "$qt_headers/QtCore/$header" ]; then
                    fault "$file:$number includes <$header>, which is not Qt Core"
                fi
                ;;
            esac
        done < <(grep -nE '^#include <Q[A-Za-z]*(/[A-Za-z]+)?>' "$file")
    done
done

# Module-qualified Qt includes would reach past the include paths a
# folder's libraries give it.
while IFS= read -r line; do
    fault "$line: include Qt headers by class name, not through QtGui/ or QtWidgets/"
done < <(grep -rnE '^#include <Qt(Gui|Widgets)/' src tests bench 2>/dev/null)

mapfile -t sources < <(git ls-files --cached --others --exclude-standard \
    '*.h' '*.cpp' '*.c' '*.ino' '*CMakeLists.txt' '*.cmake' '*.sh' '*.py' |
    while read -r f; do [ -e "$f" ] && echo "$f"; done)
for file in "${sources[@]}"; do
    head -n 2 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' ||
        fault "$file: no SPDX-License-Identifier line at its top"
done

mapfile -t cpp < <(printf '%s\n' "${sources[@]}" | grep -E '\.(h|cpp|c|ino)$')
if ! command -v clang-format >/dev/null; then
    fault "clang-format is not installed"
elif ! clang-format --dry-run -Werror "${cpp[@]}" 2>/tmp/lint-format.$$; then
    grep -E '^[^ ].*: (error|warning):' /tmp/lint-format.$$ | cut -d: -f1 | sort -u |
        while read -r file; do echo "lint: $file is not formatted as .clang-format says"; done
    faults=$((faults + 1))
fi
rm -f /tmp/lint-format.$$

if [ "$faults" -gt 0 ]; then
    echo "lint: $faults fault(s)"
    exit 1
fi
echo "lint: layers, licence lines and formatting are in order"
