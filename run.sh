#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and running the game need, when it is missing,
# builds the game and brick-sim (nothing else), and starts the game.
# Without TARN_PORT the game drives the built-in simulator.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
stiromat_install_missing "${STIROMAT_RUN_PACKAGES[@]}"

echo "Building the game (a few minutes the first time) …"
if [ ! -f build/default/build.ninja ]; then
  # Setting the build up says much that matters only when it fails; later
  # builds set it up again by themselves when a CMakeLists.txt changes. The
  # play preset builds the game and brick-sim alone, a few sources at a
  # time and without debugging information, in two thirds of the time; the
  # tests need packages that only test.sh installs, and `cmake --preset
  # default` (as test.sh runs it) sets the same folder up for them.
  log=$(mktemp)
  if ! cmake --preset play -B build/default >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
fi
# ninja itself, without cmake in front: with nothing changed the game
# starts a tenth of a second sooner. It sets the build up again by itself
# when a CMakeLists.txt changes.
ninja -C build/default stiromat brick-sim
exec build/default/src/app/stiromat "$@"
