#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the default build,
# then the same tests under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
stiromat_install_missing

export QT_QPA_PLATFORM=offscreen
for preset in default sanitizers; do
  echo "== $preset build"
  stiromat_build "$preset"
  ctest --preset "$preset" --timeout 300
done
