#!/bin/bash
# The test command: on a fresh Debian 12 machine, as root, installs every
# package, builds, starts a private Firebird server, runs all tests, stops it.
#   bash scripts/test.sh [ctest arguments...]
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
WORK=${MERKAN_WORK:-/tmp/merkan-test}
# The build lives in the clone: a cache left in /tmp by another clone would
# name a different source folder and stop CMake.
BUILD=${MERKAN_BUILD:-$SRC/build-test}

bash "$SRC/scripts/packages.sh"

# Only after the packages: the server package's postinst reads ISC_PASSWORD.
export ISC_USER=${ISC_USER:-SYSDBA}
export ISC_PASSWORD=${ISC_PASSWORD:-masterkey}
export MERKAN_TEST_FB_HOST=127.0.0.1
export MERKAN_TEST_FB_DIR=$WORK/fbdata
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$WORK" "$XDG_RUNTIME_DIR"; chmod 0700 "$XDG_RUNTIME_DIR"

source "$SRC/scripts/firebird.sh"
trap fb_stop EXIT
fb_start "$MERKAN_TEST_FB_DIR"

cmake -S "$SRC" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
started=$SECONDS
cmake --build "$BUILD" -j"$(nproc)"
echo "build time: $((SECONDS - started)) s on $(nproc) cores"
cd "$BUILD"
started=$SECONDS
status=0
ctest --output-on-failure --no-tests=error -j"$(nproc)" "$@" || status=$?
echo "test time: $((SECONDS - started)) s"
exit $status
