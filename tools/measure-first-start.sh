#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the first start as a new user meets it: ./run.sh on a clean clone
# of this repository's HEAD until the game's window is on the screen, split
# into the install, the build and the game's own start; then ./run.sh again
# three times with nothing changed. ccache is kept out, as a fresh machine
# has none. Packages already installed are not installed again: for the
# install on a fresh machine, see --install.
#
#   tools/measure-first-start.sh            the clean clone, then unchanged starts
#   tools/measure-first-start.sh --install  (as root) run.sh's packages alone,
#       downloaded and installed into a new Debian 12 (minbase) chroot made
#       with debootstrap: the install part on a machine that has none of them
#
# Needs xwininfo (Debian package x11-utils), and Xvfb when there is no
# display; --install needs debootstrap and a network.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d /var/tmp/stiromat-measure.XXXXXX)
children=()
cleanup() {
    for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ -d "$scratch/chroot/proc" ] && mountpoint -q "$scratch/chroot/proc"; then
        umount "$scratch/chroot/proc"
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

seconds() { awk "BEGIN { printf \"%.1f\", $1 }"; }

if [ "${1:-}" = "--install" ]; then
    source "$repo/tools/setup.sh"
    command -v debootstrap >/dev/null || { echo "needs debootstrap"; exit 1; }
    [ "$(id -u)" -eq 0 ] || { echo "--install needs root (debootstrap, chroot)"; exit 1; }
    echo "Making a Debian 12 minbase chroot in $scratch/chroot …"
    debootstrap --variant=minbase bookworm "$scratch/chroot" http://deb.debian.org/debian \
        >"$scratch/debootstrap.log" 2>&1 || { cat "$scratch/debootstrap.log"; exit 1; }
    mount -t proc proc "$scratch/chroot/proc"
    chroot "$scratch/chroot" apt-get -qq update
    echo "Installing run.sh's packages into it: ${STIROMAT_RUN_PACKAGES[*]}"
    start=$EPOCHREALTIME
    chroot "$scratch/chroot" env DEBIAN_FRONTEND=noninteractive apt-get install -y \
        --no-install-recommends "${STIROMAT_RUN_PACKAGES[@]}" >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log"; exit 1; }
    total=$(seconds "$EPOCHREALTIME - $start")
    sed -n 's/^Need to get \(.*\) of archives\.$/Downloaded: \1/p;
            s/^After this operation, \(.*\) of additional disk space will be used\.$/Installed size: \1/p;
            s/^\([0-9]* upgraded, [0-9]* newly installed\).*/\1/p' "$scratch/install.log"
    echo "Download and install: $total s"
    exit 0
fi

command -v xwininfo >/dev/null || { echo "needs xwininfo (Debian package x11-utils)"; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
    for number in $(seq 150 250); do
        [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
    done
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    children+=($!)
    export DISPLAY=":$number"
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
fi
unset TARN_PORT STIROMAT_COURSE
export CCACHE_DISABLE=1

# Starts ./run.sh in the clone, its output stamped with the time, and waits
# for the game's window: sets started, window_after (seconds) and game.
start_game() {
    local log=$1
    started=$EPOCHREALTIME
    (cd "$scratch/clone" && exec ./run.sh) > >(while IFS= read -r line; do
        printf '%s %s\n' "$EPOCHREALTIME" "$line"
    done >"$log") 2>&1 &
    game=$!
    children+=("$game")
    until xwininfo -name "Stiromat-Orn" 2>/dev/null | grep -q IsViewable; do
        kill -0 "$game" 2>/dev/null || { cat "$log"; echo "run.sh ended without a window"; exit 1; }
        sleep 0.02
    done
    window_after=$(seconds "$EPOCHREALTIME - $started")
}

# Ends the game and waits until its window is gone.
stop_game() {
    kill "$1"
    while kill -0 "$1" 2>/dev/null; do sleep 0.05; done
}

# The time stamp of the first line of the log that matches the pattern.
stamp() { sed -n "/$2/{s/ .*//p;q}" "$1"; }

git clone --quiet --no-hardlinks "$repo" "$scratch/clone"
echo "Clean clone of $(git -C "$repo" rev-parse --short HEAD); load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
start_game "$scratch/first.log"
stop_game "$game"
log=$scratch/first.log
installed=$(stamp "$log" '^[0-9.]* Installed ')
building=$(stamp "$log" 'Building the game')
built=$(grep -E '^[0-9.]+ \[[0-9]+/[0-9]+\]' "$log" | tail -n 1 | cut -d' ' -f1)
install_part=0
[ -n "$installed" ] && install_part=$(seconds "$installed - $started")
echo "First start, clean clone: window after $window_after s"
echo "  install:          $install_part s$([ -n "$installed" ] || echo " (nothing was missing here; see --install)")"
echo "  configure, build: $(seconds "${built:-$building} - ${installed:-$started}") s"
echo "  game's start:     $(seconds "$started + $window_after - ${built:-$building}") s"
for run in 1 2 3; do
    start_game "$scratch/again-$run.log"
    stop_game "$game"
    echo "Start $run with nothing changed: window after $window_after s"
done
