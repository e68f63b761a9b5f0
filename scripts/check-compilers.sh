#!/usr/bin/env bash
# Builds and tests nthprime with every GCC and Clang that Debian 12 packages, each in a fresh
# build folder, and with the oldest GCC the kernels of the other processors Debian ships.
#
#   bash scripts/check-compilers.sh [--write-readme] [COMPILER...]
#
# Each native compiler builds the search library, the program and their test programs (Ninja,
# Release, every warning an error) and runs the unit tests, the dialogue cases, the kernel
# object checks and every vector path on the samples of the whole range (labels unit, dialogue,
# build and sample; the slow cases left out). Debian's default clang++ runs its whole suite
# instead, less the slow and exhaustive cases, as the `clang` preset does. Each cross
# compiler builds the kernels of its processor, checks their objects and runs each path on
# every candidate below 2^20 and in the last 2^20 below 2^32, under qemu-user. Every entry runs,
# then the results are listed; a failure fails the run. COMPILER names entries to run alone.
# README.md names the compilers in a block that --write-readme writes and every run checks.
set -euo pipefail
cd "$(dirname "$0")/.."

# The compilers tested, oldest first: Debian 12's packages g++-11, g++-12 and clang-<version>.
native_compilers=(g++-11 g++-12 clang++-13 clang++-14 clang++-15 clang++-16 clang++-19)
# GCC 11 for the processors whose kernels are compiled with other flags or take other code than
# x86-64's: x86's paths in 32 bits, NEON on arm64 and armhf (the generic vector types there),
# the generic kernel in POWER's VSX, and on s390x, big-endian, the z13 kernel.
cross_compilers=(i686-linux-gnu-g++-11 aarch64-linux-gnu-g++-11 arm-linux-gnueabihf-g++-11
  powerpc64le-linux-gnu-g++-11 s390x-linux-gnu-g++-11)

# The test programs of the labels below; a test whose program is not built fails as not run.
native_targets=(nthprime search_test table_test contract_test dialogue_test number_reader_test
  wheel_paths_test exhaustive_test divisor_set_up_test kernel_check_sample text_input_probe
  dialogue_replay)
native_labels='^(unit|dialogue|build|sample)$'
whole_suite_compiler=$(readlink -f "$(command -v clang++ || true)")

# "a, b and c" of the arguments.
in_words() {
  local all=("$@")
  local last=${all[-1]}
  unset 'all[-1]'
  local IFS=,
  echo "${all[*]} and $last" | sed 's/,/, /g'
}

readme_block() {
  local triplet arches=()
  for triplet in "${cross_compilers[@]%-g++-*}"; do
    arches+=("$(dpkg-architecture -t "$triplet" -qDEB_HOST_ARCH 2>/dev/null)")
  done
  echo '<!-- scripts/check-compilers.sh: begin -->'
  echo "Tested with $(in_words "${native_compilers[@]}") on x86-64, and GCC 11 for" \
    "$(in_words "${arches[@]}"): \`bash scripts/check-compilers.sh\`." |
    fmt -w 100
  echo '<!-- scripts/check-compilers.sh: end -->'
}

command -v dpkg-architecture >/dev/null ||
  { echo "check-compilers: needs dpkg-architecture (package dpkg-dev)" >&2 && exit 1; }
if [ "${1:-}" = --write-readme ]; then
  readme_block | bash scripts/doc-block.sh write README.md scripts/check-compilers.sh
  echo "check-compilers: wrote the list of compilers into README.md"
  exit 0
fi
if ! readme_block | bash scripts/doc-block.sh check README.md scripts/check-compilers.sh; then
  echo "check-compilers: README.md does not name the compilers of this script;" \
    "bash scripts/check-compilers.sh --write-readme writes them" >&2
  exit 1
fi

root=build/compilers
mkdir -p "$root"

# A fresh build folder, then the configure's arguments.
configure() {
  local dir=$1
  shift
  rm -rf "$dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
    -DNTHPRIME_REQUIRE_TEST_DEPENDENCIES=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@"
}

check_native() {
  local compiler=$1 dir=$root/$1
  if [ "$(readlink -f "$(command -v "$compiler")")" = "$whole_suite_compiler" ]; then
    configure "$dir" -DCMAKE_CXX_COMPILER="$compiler"
    cmake --build "$dir" -j2
    ctest --test-dir "$dir" -LE '^(slow|exhaustive)$' -j2 --output-on-failure --no-tests=error
  else
    configure "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DNTHPRIME_ORACLE_TESTS=OFF
    cmake --build "$dir" -j2 --target "${native_targets[@]}"
    ctest --test-dir "$dir" -L "$native_labels" -LE slow -j2 --output-on-failure --no-tests=error
  fi
}

# The cross compiler stands in for Debian's default one in its processor's toolchain file.
check_cross() {
  local compiler=$1 dir=$root/$1
  printf 'include(%s)\nset(CMAKE_CXX_COMPILER %s)\n' \
    "$PWD/cmake/${compiler%-g++-*}.cmake" "$compiler" >"$root/$compiler.cmake"
  configure "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/$root/$compiler.cmake" -DNTHPRIME_ORACLE_TESTS=OFF
  cmake --build "$dir" -j2 --target nthprime_kernels kernel_check_sample exhaustive_test
  ctest --test-dir "$dir" -L '^build$' --output-on-failure --no-tests=error
  local emulator path range bounds status
  emulator=$(sed -n 's/^NTHPRIME_QEMU_[^:]*:FILEPATH=//p' "$dir/CMakeCache.txt")
  for path in $(sed -n 's/^NTHPRIME_WHEEL_PATH([^,]*, \([a-z0-9]*\),.*/\1/p' \
    "$dir/generated/built_wheel_kernels.inc"); do
    for range in 1048576 "4294967296 4293918720"; do
      read -ra bounds <<<"$range"
      status=0
      "$emulator" "$dir/tests/exhaustive_test" "$path" "${bounds[@]}" || status=$?
      if [ $status -eq 77 ]; then
        echo "check-compilers: qemu's processor has no $path" >&2
      elif [ $status -ne 0 ]; then
        return 1
      fi
    done
  done
}

selected=("$@")
if [ ${#selected[@]} -eq 0 ]; then
  selected=("${native_compilers[@]}" "${cross_compilers[@]}")
fi
missing=()
for compiler in "${selected[@]}"; do
  if [[ " ${native_compilers[*]} ${cross_compilers[*]} " != *" $compiler "* ]]; then
    echo "check-compilers: $compiler is in neither list" >&2
    exit 2
  fi
  command -v "$compiler" >/dev/null || missing+=("$compiler")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "check-compilers: not installed: ${missing[*]} (the apt-get line of scripts/test-all.sh" \
    "installs them)" >&2
  exit 1
fi

results=()
failed=0
started=$SECONDS
for compiler in "${selected[@]}"; do
  check=check_cross
  if [[ " ${native_compilers[*]} " == *" $compiler "* ]]; then
    check=check_native
  fi
  echo "check-compilers: $compiler"
  log=$root/$compiler.log
  start=$SECONDS
  # A subshell of its own, where a failing command ends the entry alone.
  set +e
  (
    set -e
    $check "$compiler"
  ) >"$log" 2>&1
  status=$?
  set -e
  took=$((SECONDS - start))
  version=$("$compiler" --version | head -n 1)
  if [ $status -eq 0 ]; then
    results+=("passed  $(printf '%4d' $took) s  $compiler: $version")
  else
    cat "$log" >&2
    results+=("FAILED  $(printf '%4d' $took) s  $compiler: $version (its log: $log)")
    failed=1
  fi
done

echo "check-compilers: $(date -u '+%Y-%m-%d %H:%M') UTC, commit $(git rev-parse --short HEAD)," \
  "$(nproc) cores, $((SECONDS - started)) s in all:"
printf '  %s\n' "${results[@]}"
exit $failed
