#!/usr/bin/env bash
# Builds the Debian packages (this machine's, and the other architectures' cross-built: each
# architecture's nthprime and libnthprime-dev) and the Windows zip into build/packages and
# checks them: the same bytes from a second build, lintian, the files each holds, their license,
# the packaged programs (each under its qemu), the manual page's rendering and examples, and a
# small program built on each -dev package's files.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-packages: $*" >&2
  exit 1
}

# The Debian packages, one a line: the preset that configures, builds and packages the
# architecture's nthprime and libnthprime-dev, its architecture, and the command that runs its
# programs here (the cross-built ones are static, so qemu-user needs no -L).
deb_packages=(
  "deb $(dpkg --print-architecture)"
  "deb-arm64 arm64 qemu-aarch64"
  "deb-armhf armhf qemu-arm"
  "deb-i386 i386 qemu-i386"
  "deb-ppc64el ppc64el qemu-ppc64le"
  "deb-s390x s390x qemu-s390x"
  "deb-riscv64 riscv64 qemu-riscv64"
  "deb-armel armel qemu-arm"
  "deb-mipsel mipsel qemu-mipsel"
  "deb-mips64el mips64el qemu-mips64el"
)

# Builds every package into build/packages (the Windows program with the cmake options given).
build_packages() {
  local row preset
  for row in "${deb_packages[@]}"; do
    read -r preset _ <<<"$row"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    cpack --preset "$preset"
  done
  cmake --preset windows-i686 "$@" >/dev/null
  cmake --build --preset windows-i686
  cpack --preset windows-zip
}

rm -rf build/packages
build_packages

debs=(build/packages/nthprime_*.deb)
dev_debs=(build/packages/libnthprime-dev_*.deb)
zips=(build/packages/nthprime-*-win32.zip)
[[ ${#debs[@]} -eq ${#deb_packages[@]} && ${#dev_debs[@]} -eq ${#deb_packages[@]} && ${#zips[@]} -eq 1 ]] ||
  fail "expected ${#deb_packages[@]} .debs of the program, as many -dev ones and one .zip"
zip=${zips[0]}
ls -l "${debs[@]}" "${dev_debs[@]}" "$zip"

# Reproducible: a copy of the tree at another path, with new file times, gives the same bytes
# from fresh build folders, later and in another time zone (the Windows program built without
# its tests this time).
copy=$PWD/build/reproducible/nthprime
rm -rf "$copy"
mkdir -p "$copy"
tar --exclude=./build -cf - . | tar -xmf - -C "$copy"
(
  cd "$copy"
  export TZ=XYZ-5
  build_packages -DBUILD_TESTING=OFF >/dev/null
)
for package in "${debs[@]}" "${dev_debs[@]}" "$zip"; do
  cmp "$package" "$copy/$package" || fail "a second build of $package differs"
done
echo "== reproducible"
sha256sum "${debs[@]}" "${dev_debs[@]}" "$zip"

# Checks the Debian package of one architecture: lintian, its name, files and dependencies,
# its copyright file, the versions its documents name, its program on one query and the manual
# page's examples. The program runs under the command given after the architecture, if any.
check_deb() {
  local arch=$1
  shift
  local candidates=(build/packages/nthprime_*_"$arch".deb)
  [[ ${#candidates[@]} -eq 1 && -f ${candidates[0]} ]] || fail "no .deb for $arch"
  local deb=${candidates[0]}
  local version
  version=$(dpkg-deb -f "$deb" Version)
  [ "$(basename "$deb")" = "nthprime_${version}_$(dpkg-deb -f "$deb" Architecture).deb" ] ||
    fail "$deb does not carry its version and architecture in its name"

  echo "== lintian $deb"
  lintian --fail-on error "$deb"

  local root=$PWD/build/packages/deb-root/$arch
  mkdir -p "$root"
  dpkg-deb -x "$deb" "$root"
  local program=$root/usr/bin/nthprime
  local manual=$root/usr/share/man/man1/nthprime.1.gz
  local kind
  kind=$(file -b "$program")
  echo "== file $program"
  echo "$kind"
  [[ $kind == *", stripped"* ]] || fail "the program of $deb is not stripped"

  echo "== dpkg-deb -c $deb"
  dpkg-deb -c "$deb"
  local expected="./usr/bin/nthprime
./usr/share/doc/nthprime/changelog.gz
./usr/share/doc/nthprime/copyright
./usr/share/man/man1/nthprime.1.gz"
  # A statically linked program needs no library, so its package depends on nothing, and it
  # holds lintian's override that says why the program is static.
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: ${depends:-none}"
  if [[ $kind == *"statically linked"* ]]; then
    [ -z "$depends" ] || fail "$deb depends on $depends for a statically linked program"
    expected+=$'\n'./usr/share/lintian/overrides/nthprime
  else
    [ -n "$depends" ] || fail "$deb names none of the libraries its program is linked with"
  fi
  [ "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)" = "$(sort <<<"$expected")" ] ||
    fail "$deb holds other files than the program and its documents"

  # The copyright file is the project's, under the MIT License, with the license's text (which
  # scripts/check-docs.sh holds equal to LICENSE).
  local copyright=$root/usr/share/doc/nthprime/copyright
  grep -qx 'License: MIT' "$copyright" || fail "the copyright file of $deb names no MIT License"
  cmp "$copyright" packaging/deb/copyright ||
    fail "the copyright file of $deb is not packaging/deb/copyright"

  # The changelog's latest entry and the manual page's header name the package's version.
  gzip -dc "$root/usr/share/doc/nthprime/changelog.gz" >"$root.changelog"
  [ "$(dpkg-parsechangelog -l "$root.changelog" -S Version)" = "$version" ] ||
    fail "the changelog's latest entry is not version $version"
  [[ $(gzip -dc "$manual") == *$'\n'".TH NTHPRIME 1 "*" \"nthprime $version\" "* ]] ||
    fail "the manual page's .TH line does not name nthprime $version"

  # The manual page's examples run `nthprime`: found in PATH, it starts the packaged program.
  local bin=$PWD/build/packages/deb-bin/$arch
  mkdir -p "$bin"
  printf '#!/bin/sh\nexec %s "$@"\n' "$(printf '%q ' "$@" "$program")" >"$bin/nthprime"
  chmod +x "$bin/nthprime"

  # The packaged program answers one query; the time is the only part that may vary.
  echo "== echo 1000 | ${*:+$* }$program"
  local answer
  answer=$(echo 1000 | "$bin/nthprime"; echo "[exit status $?]")
  echo "$answer"
  [ "$(sed -E 's/Time : [0-9]+ msec/Time : T msec/' <<<"$answer")" = \
    $'Input a positive integer (1 - 203280221) : working...\n\n--> prime(1000) = 7919,  Time : T msec\n[exit status 0]' ] ||
    fail "unexpected output from the program of $deb"

  echo "== man -l $manual"
  local warnings
  warnings=$({
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" >/dev/null
    gzip -dc "$manual" | groff -man -ww -z
  } 2>&1)
  [ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
  # The examples of the manual page, run with the packaged program, print what the page shows
  # (with a time of 0 ms).
  local rendered command shown
  rendered=$(MANWIDTH=200 man -l "$manual" 2>/dev/null | sed -E 's/^ +//')
  for command in 'echo 12.9 | nthprime' 'echo abc | nthprime; echo $?'; do
    shown=$(PATH="$bin:$PATH" bash -c "$command" | sed -E 's/Time : [0-9]+ msec/Time : 0 msec/')
    [[ $rendered == *"\$ $command"$'\n'"$shown"$'\n'* ]] ||
      fail "the manual page's example \"$command\" does not show what it prints:"$'\n'"$shown"
  done
}

# Checks the -dev package of one architecture, made by the preset given: lintian, its name,
# section, files and dependencies, its copyright file and changelog, the archive's objects
# (the search library's and the kernels' of the preset's build), no path of this machine in
# any file; and a program built on its files with the preset's compiler and pkg-config answers
# right, run under the command given after the architecture, if any.
check_dev_deb() {
  local preset=$1 arch=$2
  shift 2
  local deb=build/packages/libnthprime-dev_${version}_$arch.deb
  [ -f "$deb" ] || fail "no libnthprime-dev package for $arch"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "$deb is not labelled $arch"
  [ "$(dpkg-deb -f "$deb" Section)" = libdevel ] || fail "$deb is not in the section libdevel"
  [ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail "$deb depends on other packages"
  echo "== lintian $deb"
  lintian --fail-on error "$deb"

  echo "== dpkg-deb -c $deb"
  dpkg-deb -c "$deb"
  local triplet libdir
  triplet=$(dpkg-architecture -f -a "$arch" -q DEB_HOST_MULTIARCH 2>/dev/null)
  libdir=./usr/lib/$triplet
  local expected="./usr/include/nthprime/nth_prime.hpp
./usr/include/nthprime/wheel_paths.def
$libdir/cmake/nthprime/nthprimeConfig.cmake
$libdir/cmake/nthprime/nthprimeConfigVersion.cmake
$libdir/cmake/nthprime/nthprimeTargets-release.cmake
$libdir/cmake/nthprime/nthprimeTargets.cmake
$libdir/libnthprime.a
$libdir/pkgconfig/nthprime.pc
./usr/share/doc/libnthprime-dev/changelog.gz
./usr/share/doc/libnthprime-dev/copyright"
  [ "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)" = "$(sort <<<"$expected")" ] ||
    fail "$deb holds other files than the library's development files and its documents"

  local root=$PWD/build/packages/dev-root/$arch
  rm -rf "$root"
  mkdir -p "$root"
  dpkg-deb -x "$deb" "$root"
  local header
  for header in nth_prime.hpp wheel_paths.def; do
    cmp "$root/usr/include/nthprime/$header" "src/prime/include/$header" ||
      fail "$deb's $header is not the source's"
  done
  cmp "$root/usr/share/doc/libnthprime-dev/copyright" packaging/deb/copyright ||
    fail "the copyright file of $deb is not packaging/deb/copyright"
  [ "$(gzip -dc "$root/usr/share/doc/libnthprime-dev/changelog.gz" |
    dpkg-parsechangelog -l - -S Version)" = "$version" ] ||
    fail "the changelog of $deb does not name version $version"
  ! grep -rlF "$PWD" "$root" || fail "$deb names folders of the machine that built it"

  # The archive holds the objects of the preset's search library and kernels, no fewer.
  local built
  built=$(find "build/$preset/CMakeFiles/nthprime_search.dir" \
    "build/$preset/CMakeFiles/nthprime_kernels.dir" -name '*.o' -printf '%f\n' | sort)
  [ "$(ar t "$root${libdir#.}/libnthprime.a" | sort)" = "$built" ] ||
    fail "the archive of $deb does not hold the objects of the library and its kernels"

  # The compiler of the preset's build, static where the programs are run by an emulator.
  local compiler static=()
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "build/$preset"/CMakeFiles/*/CMakeCXXCompiler.cmake)
  [ -x "$compiler" ] || fail "no compiler found for the preset $preset"
  [ $# -eq 0 ] || static=(-static)
  local program=$root.consumer
  # shellcheck disable=SC2046 # pkg-config's words are the compiler's arguments
  "$compiler" -std=c++17 -O2 "${static[@]}" -o "$program" tests/consumer/consumer.cpp \
    tests/consumer/prime_checks.cpp $(PKG_CONFIG_PATH="$root${libdir#.}/pkgconfig" pkg-config --cflags --libs nthprime)
  echo "== ${*:+$* }$program"
  "$@" "$program" || fail "the program built on $deb got a wrong answer"
}

version=$(dpkg-deb -f "${debs[0]}" Version)
for row in "${deb_packages[@]}"; do
  read -r -a fields <<<"$row"
  check_deb "${fields[@]:1}"
  check_dev_deb "${fields[@]}"
done
# This machine's own package runs the program the zip's README quotes.
native=build/packages/deb-bin/$(dpkg --print-architecture)/nthprime
answer=$(echo 1000 | "$native")

echo "== unzip -l $zip"
unzip -l "$zip"
folder=nthprime-$version-win32
zipped=("$folder/LICENSE.txt" "$folder/README.txt" "$folder/nthprime.exe")
[ "$(unzip -Z1 "$zip" | LC_ALL=C sort)" = "$(printf '%s\n' "${zipped[@]}" | LC_ALL=C sort)" ] ||
  fail "the zip holds other files than $folder/nthprime.exe, README.txt and LICENSE.txt"
unzip -q -o "$zip" -d build/packages/zip-root
readme=$(<"build/packages/zip-root/$folder/README.txt")
! grep -qv $'\r$' <<<"$readme" || fail "README.txt has a line that does not end with CR LF"
# LICENSE.txt is LICENSE with CR LF, and README.txt names it and the license.
cmp "build/packages/zip-root/$folder/LICENSE.txt" <(sed 's/$/\r/' LICENSE) ||
  fail "LICENSE.txt in the zip is not LICENSE with CR LF line ends"
[[ $readme == *"MIT License"* && $readme == *"LICENSE.txt"* ]] ||
  fail "README.txt does not name the MIT License and LICENSE.txt"
# It quotes the program's result line for 1000 (with a time of 0 ms) and its rejection line.
result=$(sed -n 's/Time : [0-9]* msec/Time : 0 msec/; /^-->/p' <<<"$answer")
rejection=$(echo abc | "$native")
for line in "$result" "${rejection#*: }"; do
  [[ $readme == *$'\n'"    $line"$'\r\n'* ]] || fail "README.txt does not quote the line: $line"
done
[[ $(file -b "build/packages/zip-root/$folder/nthprime.exe") == "PE32 executable (console) Intel 80386"* ]] ||
  fail "nthprime.exe is not a 32-bit Windows console program"
echo "packages checked: ${debs[*]} ${dev_debs[*]} $zip"
