#!/usr/bin/env bash
# Checks the conventional CMake flow: a configure with Unix Makefiles and no preset or option
# builds the program and its manual page and looks for no test dependency. Other projects'
# ways of using the library, add_subdirectory among them, are scripts/check-consumers.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-plain-build: $*" >&2
  exit 1
}

plain=build/plain
rm -rf "$plain"
cmake -S . -B "$plain" -G "Unix Makefiles" >/dev/null
cmake --build "$plain" -j2

# No cache entry of GoogleTest, primesieve, primecount, Google Benchmark or valgrind: the
# configure never looked for them.
probed=$(sed -n 's/^\([^#/][^:]*\):.*/\1/p' "$plain/CMakeCache.txt" |
  grep -iE 'gtest|gmock|primesieve|primecount|benchmark|valgrind' |
  grep -vx NTHPRIME_BUILD_BENCHMARKS) && fail "the plain configure looked for test dependencies: $probed"
if [ -e "$plain/make_checkpoints" ] || [ -d "$plain/tests" ]; then
  fail "the plain build built more than the program"
fi
gzip -dc "$plain/compressed/nthprime.1.gz" | cmp - docs/nthprime.1 || fail "no compressed manual page"
answer=$(echo 1000 | "$plain/nthprime" | sed -E 's/Time : [0-9]+ msec/Time : T msec/')
[ "$answer" = $'Input a positive integer (1 - 203280221) : working...\n\n--> prime(1000) = 7919,  Time : T msec' ] ||
  fail "unexpected output from $plain/nthprime: $answer"

echo "plain build checked"
