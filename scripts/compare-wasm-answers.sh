#!/usr/bin/env bash
# Compares the WebAssembly modules' answers under node (build/wasm32-wasi, both modules) with the
# Linux program's (build/default): the whole output and the exit status, the milliseconds left
# out. Indices: the benchmarks' (build/bench), and a sample of each kind of index: the first
# ones (answers below the wheel's first candidate), at and beside checkpoints taken from the
# table, the last ones, and seeded random ones; and a rejected input.
set -euo pipefail
cd "$(dirname "$0")/.."
modules=(build/wasm32-wasi/nthprime-simd128.wasm build/wasm32-wasi/no-simd128/nthprime.wasm)

linux_program=${NTHPRIME_LINUX_PROGRAM:-build/default/nthprime}

# The output of a program given the input, with the milliseconds left out, and its exit status.
answer() {  # input, command...
  local output status=0
  output=$(echo "$1" | "${@:2}") || status=$?
  sed -E 's/Time : [^ ]+ msec/Time : ... msec/' <<<"$output"
  echo "exit $status"
}

benchmark_indices=$(${NTHPRIME_BENCH_PROGRAM:-build/bench/bench/nthprime_bench} --benchmark_list_tests \
  --benchmark_filter='^nthPrime/scalar/' | sed 's|.*/||')
# Every 100th checkpoint's prime count, and its neighbours.
checkpoint_indices=$(sed -nE 's/^ *\{[0-9]+u, ([0-9]+)u\},?$/\1/p' src/prime/checkpoints.cpp |
  awk 'NR % 100 == 2 { print $1 - 1; print $1; print $1 + 1 }')
random_indices=$(awk 'BEGIN { srand(20261213); for (i = 0; i < 8; ++i) print int(1 + rand() * 203280220) }')
inputs="1 2 3 4 5 6 $benchmark_indices $checkpoint_indices $random_indices 203280220 203280221 0 203280222 abc"

count=0
for input in $inputs; do
  linux=$(answer "$input" "$linux_program")
  for module in "${modules[@]}"; do
    wasm=$(answer "$input" node cmake/wasi-run.mjs "$module")
    if [ "$linux" != "$wasm" ]; then
      echo "input $input: $module differs from the Linux program"
      diff <(echo "$linux") <(echo "$wasm") || true
      exit 1
    fi
  done
  count=$((count + 1))
done
echo "compare-wasm-answers: $count inputs, the same output and exit status from both modules as from the Linux program"
