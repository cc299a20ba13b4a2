#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the game. Without TARN_PORT
# the game drives the built-in simulator.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
stiromat_install_missing
stiromat_build default
exec build/default/src/stiromat "$@"
