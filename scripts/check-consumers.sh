#!/usr/bin/env bash
# Builds the consumer project of tests/consumer five ways, as other projects use the search
# library, and runs each build's checks of nthPrime and isWheelPrime: add_subdirectory;
# FetchContent from a git repository of this working tree; find_package after `cmake --install`
# to a prefix; pkg-config; and find_package in the files of the libnthprime-dev package.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-consumers: $*" >&2
  exit 1
}

work=$PWD/build/consumers
consumer=$PWD/tests/consumer
rm -rf "$work"
mkdir -p "$work"
version=$(sed -n 's/^project(nthprime VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)

# Configures, builds and runs the consumer, getting nthprime the way the cmake options given
# say; prints the worst query's milliseconds.
build_consumer() {  # build folder, cmake options...
  local build=$1
  shift
  cmake -S "$consumer" -B "$build" -G "Unix Makefiles" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" \
    >"$build.log" || { cat "$build.log" >&2; fail "the consumer did not configure: $*"; }
  cmake --build "$build" -j2 >>"$build.log" || { cat "$build.log" >&2; fail "the consumer did not build: $*"; }
  "$build/consumer" --time-worst || fail "the consumer of $build got a wrong answer"
}

# The installed development files name no folder of the build machine: they find their prefix
# from their own place.
check_relocatable() {  # prefix
  local found
  found=$(grep -rlF -e "$PWD" -e "$work" "$1" || true)
  [ -z "$found" ] || fail "installed files name a folder of this machine: $found"
}

# 1. add_subdirectory, with no build type: the library alone is built, compiled optimised; the
# host sees its public header's folder alone, and no test, package or setting of nthprime's;
# the host's own library that links nthprime::search installs and exports itself, with
# nthprime's development files and nothing of the program.
subdirectory=$work/subdirectory
subdirectory_ms=$(build_consumer "$subdirectory" -DNTHPRIME_ROUTE=subdirectory -DNTHPRIME_SOURCE_DIR="$PWD")
commands=$subdirectory/compile_commands.json
includes=$(grep -o '"command": "[^"]*prime_checks\.cpp[^"]*"' "$commands" | grep -o -- '-I[^ ]*' | sort -u)
[ "$includes" = "-I$PWD/src/prime/include" ] ||
  fail "the host sees more of nthprime than its public header's folder: $includes"
grep -q "\"command\": \"[^\"]* -O3 [^\"]*src/prime/nth_prime\.cpp" "$commands" ||
  fail "with no build type, the search library is not compiled with -O3"
grep -qx 'CMAKE_BUILD_TYPE:STRING=' "$subdirectory/CMakeCache.txt" || fail "nthprime set the host's build type"
[ ! -e "$subdirectory/nthprime/nthprime" ] || fail "the host built nthprime's program without asking"
for file in CPackConfig.cmake DartConfiguration.tcl CTestTestfile.cmake nthprime/CTestTestfile.cmake; do
  [ ! -e "$subdirectory/$file" ] || fail "nthprime added tests or packages to the host: $file"
done
grep -E '^(BUILD_TESTING|NTHPRIME_[A-Z_]*TEST[A-Z_]*|NTHPRIME_FUZZ|NTHPRIME_BUILD_BENCHMARKS):' \
  "$subdirectory/CMakeCache.txt" && fail "nthprime added its test options to the host"
root=$work/subdirectory-root
DESTDIR=$root cmake --install "$subdirectory" --prefix /opt/host >/dev/null
installed=$(cd "$root/opt/host" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
[[ $installed == *"./include/nthprime/nth_prime.hpp "* && $installed == *"./lib/libnthprime.a "* &&
  $installed == *"./lib/libprime_checks.a "* && $installed != *"bin/"* && $installed != *"share/"* ]] ||
  fail "the host's install holds other files than its own and nthprime's development files: $installed"
grep -q 'nthprime::search' "$root/opt/host/lib/cmake/consumer/consumerTargets.cmake" ||
  fail "the host's export does not name nthprime::search"
echo "add_subdirectory: checked"

# 2. find_package after `cmake --install` to a prefix, of a Release build of the library alone.
library=$work/library
cmake -S . -B "$library" -G "Unix Makefiles" -DNTHPRIME_BUILD_PROGRAM=OFF >"$library.log"
cmake --build "$library" -j2 >>"$library.log"
[ ! -e "$library/nthprime" ] || fail "NTHPRIME_BUILD_PROGRAM=OFF built the program"
prefix=$work/prefix
cmake --install "$library" --prefix "$prefix" >/dev/null
check_relocatable "$prefix"
release_ms=$(build_consumer "$work/find_package" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release)
echo "find_package after cmake --install: checked"

# 3. pkg-config, on the same prefix.
[ "$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --modversion nthprime)" = "$version" ] ||
  fail "pkg-config does not give nthprime's version $version"
compile_with_pkg_config() {  # pkg-config's folder, program
  # shellcheck disable=SC2046 # pkg-config's words are the compiler's arguments
  c++ -std=c++17 -O2 -o "$2" "$consumer/consumer.cpp" "$consumer/prime_checks.cpp" \
    $(PKG_CONFIG_PATH=$1 pkg-config --cflags --libs nthprime)
  "$2" || fail "the consumer built with pkg-config ($1) got a wrong answer"
}
compile_with_pkg_config "$prefix/lib/pkgconfig" "$work/pkg-config-consumer"
echo "pkg-config: checked"

# 4. FetchContent from a git repository of this working tree (a clone would miss what is not
# committed yet): every file git tracks or would track, in one commit.
repository=$work/repository
mkdir -p "$repository"
git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf - | tar -xf - -C "$repository"
git -C "$repository" init -q
git -C "$repository" add -A
git -C "$repository" -c user.name=check -c user.email=check@localhost commit -qm "working tree"
build_consumer "$work/fetchcontent" -DNTHPRIME_ROUTE=fetchcontent \
  -DNTHPRIME_GIT_REPOSITORY="file://$repository" -DCMAKE_BUILD_TYPE=Release >/dev/null
echo "FetchContent: checked"

# 5. find_package in the files of this machine's libnthprime-dev package, extracted into a
# folder: they work moved from /usr. The package is built by the deb preset, as
# scripts/check-packages.sh builds it.
cmake --preset deb >/dev/null
cmake --build --preset deb >/dev/null
cpack --preset deb >/dev/null
dev_root=$work/dev-root
dpkg-deb -x "build/packages/libnthprime-dev_${version}_$(dpkg --print-architecture).deb" "$dev_root"
check_relocatable "$dev_root"
build_consumer "$work/dev-package" -DCMAKE_PREFIX_PATH="$dev_root/usr" -DCMAKE_BUILD_TYPE=Release >/dev/null
compile_with_pkg_config "$dev_root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/pkgconfig" \
  "$work/dev-package-pkg-config-consumer"
echo "the libnthprime-dev package: checked"

# With no build type, the host's worst query takes at most 1.5 times a Release build's (the
# fewest milliseconds of three runs each, in this one run); unoptimised, it takes some 14 times.
echo "worst query: no build type ${subdirectory_ms} ms, Release ${release_ms} ms"
awk -v plain="$subdirectory_ms" -v release="$release_ms" 'BEGIN { exit !(plain <= 1.5 * release + 5) }' ||
  fail "with no build type, the worst query takes more than 1.5 times a Release build's"
echo "consumers checked"
