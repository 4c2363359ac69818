#!/bin/bash
# The test command: on a fresh Debian 12 machine, as root, installs every
# package, builds with clang 16 (the sanitizers' compiler too, so no construct
# one compiler alone accepts lands), starts a private Firebird server, runs all
# tests, stops it.
#   bash scripts/test.sh [ctest arguments...]
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
WORK=${MERKAN_WORK:-/tmp/merkan-test}
# The build lives in the clone: a cache left in /tmp by another clone would
# name a different source folder and stop CMake.
BUILD=${MERKAN_BUILD:-$SRC/build-test}

bash "$SRC/scripts/packages.sh"

# Only after the packages: the server package's postinst reads ISC_PASSWORD.
source "$SRC/scripts/test-env.sh"

# The suite needs no debugger's information: without it compiling and linking
# take a third less on CI's cores. Exported, so that the builds the tests run
# through scripts/run.sh use the same type and hit the compiler cache.
export MERKAN_BUILD_TYPE=${MERKAN_BUILD_TYPE:-Release}
cmake -S "$SRC" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="$MERKAN_BUILD_TYPE" \
  -DCMAKE_CXX_COMPILER=clang++-16
started=$SECONDS
cmake --build "$BUILD" -j"$(nproc)"
echo "build time: $((SECONDS - started)) s on $(nproc) cores"
status=0
cd "$BUILD"
started=$SECONDS
# A quarter of a test's time goes on waiting for a server, a program or a
# browser: two tests more than the cores keep the cores busy.
ctest --output-on-failure --no-tests=error -j"$(($(nproc) + 2))" "$@" || status=$?
echo "test time: $((SECONDS - started)) s"
exit $status
