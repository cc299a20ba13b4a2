#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws docs/layers.svg: the folders of src/ as boxes, grouped by what they
# are, with an arrow for each folder another one includes, as the code has
# them today. base, which every folder may use, stands at the bottom without
# arrows. Needs Graphviz's dot (Debian package graphviz); only for drawing.
set -euo pipefail
cd "$(dirname "$0")/.."

group() {
    case $1 in
    controls | brick | run | form) echo rules ;;
    window | platform | app) echo game ;;
    protocol | link | firmata) echo library ;;
    sim | course-window | peer | brick-sim | board) echo simulator ;;
    *) echo other ;;
    esac
}

edges=$(for dir in src/*/; do
    folder=$(basename "$dir")
    grep -hoE '^#include "[^"/]+/' "$dir"*.h "$dir"*.cpp 2>/dev/null |
        sed -E 's/#include "([^"/]+)\//\1/' | sort -u |
        while read -r target; do
            if [ "$target" != "$folder" ] && [ "$target" != base ]; then
                echo "$folder $target"
            fi
        done
done)

{
    echo 'digraph layers {'
    echo '  rankdir=TB; newrank=true; nodesep=0.35; ranksep=0.45;'
    echo '  node [shape=box, style="rounded,filled", fontname="DejaVu Sans", fontsize=11];'
    echo '  edge [color="#555555", arrowsize=0.7];'
    for name in game rules library simulator; do
        case $name in
        game) label="the game program: window, platform services, wiring"; colour="#dbe8f7" ;;
        rules) label="the game's rules (Qt Core at most)"; colour="#e3f3df" ;;
        library) label="the brick-control library and its protocols"; colour="#f9ecd6" ;;
        simulator) label="the simulated brick, its window and brick-sim"; colour="#efe2f4" ;;
        esac
        echo "  subgraph cluster_$name { label=\"$label\"; fontname=\"DejaVu Sans\"; fontsize=10; style=rounded; color=\"#999999\";"
        for dir in src/*/; do
            folder=$(basename "$dir")
            if [ "$(group "$folder")" = "$name" ]; then
                echo "    \"$folder\" [fillcolor=\"$colour\"];"
            fi
        done
        echo '  }'
    done
    echo '  "base" [label="base: shared types and interfaces, used by all", fillcolor="#eeeeee", width=6];'
    for dir in src/*/; do
        [ "$(basename "$dir")" = base ] || echo "  \"$(basename "$dir")\" -> \"base\" [style=invis];"
    done
    while read -r from to; do
        if [ -n "$from" ]; then
            echo "  \"$from\" -> \"$to\";"
        fi
    done <<<"$edges"
    echo '}'
} >docs/layers.dot

dot -Tsvg docs/layers.dot -o docs/layers.svg
rm docs/layers.dot
echo "docs/layers.svg"
