#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the game and brick-sim (nothing else),
# and starts the game. Without TARN_PORT the game drives the built-in
# simulator.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
# One look at every package at once, so that a start with everything in
# place takes no time; a package missing gets the full check and install.
installed=$(dpkg-query -W -f='${Status}\n' "${STIROMAT_PACKAGES[@]}" 2>/dev/null |
  grep -c "install ok installed" || true)
[ "$installed" -eq "${#STIROMAT_PACKAGES[@]}" ] || stiromat_install_missing

echo "Building the game (a minute or two the first time) …"
if [ ! -f build/default/build.ninja ]; then
  # Setting the build up says much that matters only when it fails; later
  # builds set it up again by themselves when a CMakeLists.txt changes.
  log=$(mktemp)
  if ! cmake --preset default >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
fi
cmake --build --preset default --target stiromat brick-sim
exec build/default/src/app/stiromat "$@"
