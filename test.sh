#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the layers and the formatting, builds
# the game as run.sh does, and runs every test: the default build, then the
# same tests under the address and undefined-behaviour sanitizers; builds
# the Debian package and holds it to lintian; then runs the parsers under
# libFuzzer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
stiromat_install_test_packages

echo "== lint"
tools/lint.sh

# run.sh builds this way; a change that breaks only its build fails here.
echo "== play build"
stiromat_build play

for preset in default sanitizers; do
  echo "== $preset build"
  stiromat_build "$preset"
  ctest --preset "$preset"
done

echo "== package"
tools/package.sh build/default

echo "== fuzz"
stiromat_build fuzz
mkdir -p build/fuzz/corpus
build/fuzz/tests/fuzz/reply_parser_fuzz -max_total_time=60 -rss_limit_mb=1024 -max_len=4096 \
  -print_final_stats=1 build/fuzz/corpus tests/fuzz/corpus
mkdir -p build/fuzz/firmata-corpus
build/fuzz/tests/fuzz/firmata_codec_fuzz -max_total_time=60 -rss_limit_mb=1024 -max_len=4096 \
  -print_final_stats=1 build/fuzz/firmata-corpus tests/fuzz/firmata-corpus
