#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the first start as a new user meets it: ./run.sh on a clean clone
# of this repository's HEAD until the game's window is on the screen, split
# into the install, the build and the game's own start; then ./run.sh again
# three times with nothing changed. ccache is kept out, as a fresh machine
# has none.
#
#   tools/measure-first-start.sh          on this machine: what is installed
#                                         here is not installed again
#   tools/measure-first-start.sh --fresh  (as root) on a fresh Debian 12: a new
#       minbase system made with debootstrap, in which run.sh installs all it
#       needs, downloads included, and builds; its window shows on this
#       machine's display
#
# Needs xwininfo (Debian package x11-utils), and Xvfb when there is no
# display; --fresh needs debootstrap and a network.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
fresh=false
[ "${1:-}" = "--fresh" ] && fresh=true
scratch=$(mktemp -d /var/tmp/stiromat-measure.XXXXXX)
children=()
mounts=()
cleanup() {
    for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    local held=false
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" || held=true
    done
    # A folder still bound into the fresh system is this machine's own:
    # nothing is removed then.
    if $held || grep -qF " $scratch/" /proc/mounts; then
        echo "left $scratch behind: something is still mounted in it"
    else
        rm -rf --one-file-system "$scratch"
    fi
}
trap cleanup EXIT

seconds() { awk "BEGIN { printf \"%.1f\", $1 }"; }

command -v xwininfo >/dev/null || { echo "needs xwininfo (Debian package x11-utils)"; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
    for number in $(seq 150 250); do
        [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
    done
    # -noreset: the server stays as it is when the game, its last client,
    # goes between two starts.
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    children+=($!)
    export DISPLAY=":$number"
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
fi
unset TARN_PORT STIROMAT_COURSE
export CCACHE_DISABLE=1

if $fresh; then
    [ "$(id -u)" -eq 0 ] || { echo "--fresh needs root (debootstrap, chroot)"; exit 1; }
    command -v debootstrap >/dev/null || { echo "--fresh needs debootstrap"; exit 1; }
    root=$scratch/root
    echo "Making a fresh Debian 12 (minbase) in $root …"
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian \
        >"$scratch/debootstrap.log" 2>&1 || { cat "$scratch/debootstrap.log"; exit 1; }
    mkdir -p "$root/tmp/.X11-unix"
    for place in /proc /sys /dev /dev/pts /tmp/.X11-unix; do
        mount --bind "$place" "$root$place"
        mounts+=("$root$place")
    done
    git clone --quiet --no-hardlinks "$repo" "$root/clone"
    run=(chroot "$root" /bin/bash -c 'cd /clone && exec ./run.sh')
    where="a fresh Debian 12 minbase"
else
    git clone --quiet --no-hardlinks "$repo" "$scratch/clone"
    run=(/bin/bash -c "cd '$scratch/clone' && exec ./run.sh")
    where="this machine"
fi

# Starts ./run.sh in the clone, its output stamped with the time, and waits
# for the game's window: sets started, window_after (seconds) and game.
start_game() {
    local log=$1
    started=$EPOCHREALTIME
    "${run[@]}" > >(while IFS= read -r line; do
        printf '%s %s\n' "$EPOCHREALTIME" "$line"
    done >"$log") 2>&1 &
    game=$!
    children+=("$game")
    until xwininfo -name "Stiromat-Orn" 2>/dev/null | grep -q IsViewable; do
        if ! kill -0 "$game" 2>/dev/null; then
            sleep 1 # for the last lines to reach the log
            cat "$log"
            echo "run.sh ended without a window"
            exit 1
        fi
        sleep 0.02
    done
    window_after=$(seconds "$EPOCHREALTIME - $started")
}

# Ends the game and waits until it has gone.
stop_game() {
    kill "$1"
    while kill -0 "$1" 2>/dev/null; do sleep 0.05; done
}

# The time stamp of the first line of the log that matches the pattern.
stamp() { sed -n "/$2/{s/ .*//p;q}" "$1"; }

load() { echo "load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"; }
echo "Clean clone of $(git -C "$repo" rev-parse --short HEAD) on $where; $(load)"
start_game "$scratch/first.log"
stop_game "$game"
log=$scratch/first.log
installed=$(stamp "$log" '^[0-9.]* Installed ')
building=$(stamp "$log" 'Building the game')
built=$(grep -E '^[0-9.]+ \[[0-9]+/[0-9]+\]' "$log" | tail -n 1 | cut -d' ' -f1)
echo "First start: the window after $window_after s"
if [ -n "$installed" ]; then
    sed -n 's/^[0-9.]* \(Install.*\)/  run.sh: \1/p' "$log" | cut -c1-160
    echo "  install:          $(seconds "$installed - $started") s"
else
    echo "  install:          0 s (nothing was missing; --fresh measures it on a fresh system)"
fi
echo "  configure, build: $(seconds "${built:-$building} - ${installed:-$started}") s"
echo "  game's own start: $(seconds "$started + $window_after - ${built:-$building}") s"
for again in 1 2 3; do
    start_game "$scratch/again-$again.log"
    stop_game "$game"
    echo "Start $again with nothing changed: the window after $window_after s"
done
echo "At the end: $(load)"
