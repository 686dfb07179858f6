#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree into a folder of its own and
# checks it. Argument: the build tree.
set -euo pipefail
tree=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$tree/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/*.deb)
if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: cpack made no single .deb" >&2
    exit 1
fi
"$here/check_package.sh" "${debs[0]}"
