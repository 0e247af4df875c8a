#!/usr/bin/env bash
# Builds the .deb with CPack from a build folder into a temporary folder and
# runs lintian on it: no error and no warning may remain.
# Usage: lintian_check.sh BUILD_DIR
set -euo pipefail
build=$1

if ! command -v lintian >/dev/null 2>&1; then
    echo "lintian is not installed (scripts/install-deps.sh installs it): skipped"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    exit 1
}
deb=$(find "$work" -maxdepth 1 -name '*.deb' -print -quit)
[ -n "$deb" ] || { echo "cpack made no .deb"; cat "$work/cpack.log"; exit 1; }
echo "lintian $(basename "$deb")"
# Informational tags are printed too, but only errors and warnings fail.
lintian --info --display-info --fail-on error,warning "$deb"
