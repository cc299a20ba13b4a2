#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the layers and the formatting, builds
# the game as run.sh does, and runs every test: the default build, then the
# same tests under the address and undefined-behaviour sanitizers; builds
# the Debian package and holds it to lintian; then runs the parsers and
# codecs under libFuzzer for a bounded time.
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
# Each parser and codec for a minute, two at a time; a fault in any fails
# the run, and its log says which input.
fuzz() {
  local target=$1 corpus=$2 longest=$3 log=build/fuzz/$1.log
  mkdir -p "build/fuzz/$corpus"
  if build/fuzz/tests/fuzz/"$target" -max_total_time=60 -rss_limit_mb=1024 \
      -max_len="$longest" -print_final_stats=1 -artifact_prefix="build/fuzz/$target-" \
      "build/fuzz/$corpus" "tests/fuzz/$corpus" > "$log" 2>&1; then
    echo "$target: $(grep -o 'Done .*' "$log")"
  else
    tail -n 40 "$log"
    echo "$target found a fault; see $log" >&2
    return 1
  fi
}
fuzzed=0
fuzz reply_parser_fuzz corpus 4096 & first=$!
fuzz firmata_codec_fuzz firmata-corpus 4096 & second=$!
wait "$first" || fuzzed=1
wait "$second" || fuzzed=1
fuzz page_request_fuzz page-corpus 4096 & first=$!
fuzz run_message_fuzz run-message-corpus 8192 & second=$!
wait "$first" || fuzzed=1
wait "$second" || fuzzed=1
fuzz live_message_fuzz live-message-corpus 8192 || fuzzed=1
exit "$fuzzed"
