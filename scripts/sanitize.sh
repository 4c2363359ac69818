#!/bin/bash
# Memory and undefined-behaviour check: on a fresh Debian 12 machine, as root,
# builds with clang 16 (the first with std::source_location), AddressSanitizer
# and UndefinedBehaviorSanitizer in its own build folder, runs the whole suite
# (db tests on a private Firebird server), then runs every fuzz target for the
# given seconds each, MERKAN_JOBS of them at a time. Fails on any finding.
#   bash scripts/sanitize.sh [seconds per fuzz target, default 60]
#   MERKAN_JOBS: compilers, tests and fuzz targets at once (default: the cores)
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
WORK=${MERKAN_WORK:-/tmp/merkan-sanitize}
BUILD=${MERKAN_BUILD:-$SRC/build-sanitize}
FUZZ_SECONDS=${1:-60}
JOBS=${MERKAN_JOBS:-$(nproc)}
started_all=$SECONDS

bash "$SRC/scripts/packages.sh"
source "$SRC/scripts/test-env.sh"

SANITIZERS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# -O1 and line tables: what the sanitizers' reports need, a third less compile time than -O2 -g.
cmake -S "$SRC" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_CXX_FLAGS="$SANITIZERS -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="$SANITIZERS" -DCMAKE_SHARED_LINKER_FLAGS="$SANITIZERS" \
  -DMERKAN_FUZZ=ON
# the build runs its own tools, sanitized too
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$SRC/scripts/sanitize-leaks.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-16
cmake --build "$BUILD" -j"$JOBS"

cd "$BUILD"
started=$SECONDS
# a red suite still lets every fuzz target run; the script fails at its end
suite=0
ctest --output-on-failure --no-tests=error -j"$JOBS" || suite=$?
echo "sanitized suite: $((SECONDS - started)) s, exit code $suite"

# The kept corpus is read, never written: new inputs go to the work folder.
# Each target writes its verdict to a file of its own; the run fails on any FINDING.
fuzz_one() {
  local fuzzer=$1 name=${1##*/fuzz_}
  local corpus=$WORK/corpus/$name findings=$WORK/findings/$name log=$WORK/fuzz_$name.log
  mkdir -p "$corpus" "$findings"
  if "$fuzzer" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$findings/" "$corpus" "$SRC/fuzz/corpus/$name" >"$log" 2>&1; then
    echo "fuzz $name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "fuzz $name: FINDING, see $log and $findings (minimize it into fuzz/corpus/$name)"
  fi >"$WORK/fuzz_$name.verdict"
}
started=$SECONDS
rm -f "$WORK"/fuzz_*.verdict
# In a subshell of their own: the script's jobs include the Firebird server,
# which neither counts among the targets running nor ends for a bare wait.
(
  for fuzzer in "$BUILD"/fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
    fuzz_one "$fuzzer" &
  done
  wait
)
cat "$WORK"/fuzz_*.verdict
echo "fuzz targets: $(cat "$WORK"/fuzz_*.verdict | wc -l) in $((SECONDS - started)) s"
status=$suite
! grep -q FINDING "$WORK"/fuzz_*.verdict || status=1
echo "sanitize.sh: $((SECONDS - started_all)) s"
exit $status
