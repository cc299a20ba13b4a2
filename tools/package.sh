#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a configured build folder (build/default
# unless one is given) and holds it to lintian: an error or a warning fails,
# informational tags are shown. Run by test.sh after the default build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Everything the package installs must be built first.
if ! { cmake --build "$build" && (cd "$build" && cpack -G DEB); } >"$log" 2>&1; then
    cat "$log"
    echo "package: building the package failed"
    exit 1
fi
package=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$log")
[ -f "$package" ] || {
    cat "$log"
    echo "package: CPack named no package"
    exit 1
}
echo "package: $package"
lintian --fail-on error,warning --display-info "$package"
echo "package: lintian finds no error and no warning"
