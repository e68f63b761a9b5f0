#!/usr/bin/env bash
# Tests the WebAssembly build (the wasm32-wasi preset, already built) under node: each module's
# suite (the one with SIMD128 in build/wasm32-wasi, the one without in its no-simd128/), the
# fault tests that apply there (the Linux build's fault_test, build/default, driving the
# modules), the number reader's readings of its test catalogue against the Linux build's, the
# answers against the Linux program's (scripts/compare-wasm-answers.sh), the npm package
# installed (scripts/check-npm-package.sh), the web page in Chromium (scripts/check-site.sh), a
# number typed at a terminal, the cpack zip, and the modules, the npm package and the site's zip
# themselves: the same bytes from a copy of the sources built in another folder, and neither
# folder named in the modules.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/wasm32-wasi
modules=("$build/nthprime-simd128.wasm" "$build/no-simd128/nthprime.wasm")

ctest --preset wasm32-wasi
ctest --test-dir "$build/no-simd128" --output-on-failure -j2 -LE 'slow|exhaustive' \
  --no-tests=error

# Under node a closed standard stream is /dev/null (node opens it so before the module starts),
# and there is no SIGPIPE: a reader that has gone away is a failed write, whatever SIGPIPE's
# disposition. The cases that differ so are left out; the rest run as for the Linux program.
for module in "${modules[@]}"; do
  echo "fault_test on $module"
  NTHPRIME_FAULT_TEST_COMMAND="$(command -v node)|$PWD/cmake/wasi-run.mjs|$PWD/$module" \
    build/default/tests/fault_test \
    --gtest_filter='-SlowInput.*:FailedOutput.ClosedStandardOutputIsAWriteFailure:FailedOutput.AReaderThatHasGoneEndsTheProgramBySigpipe' \
    --gtest_brief=1
done

# The number reader on its whole test catalogue: what it makes of every text (value, state,
# what it leaves unread), the same in each module as in the Linux build.
NTHPRIME_READER_TRANSCRIPT=1 build/default/tests/number_reader_test |
  grep '^\[ READ \]' >"$build/reader.linux.transcript"
for tests in "$build/tests" "$build/no-simd128/tests"; do
  NTHPRIME_READER_TRANSCRIPT=1 node cmake/wasi-run.mjs "$tests/number_reader_test.wasm" |
    grep '^\[ READ \]' >"$build/reader.wasm.transcript"
  if ! cmp "$build/reader.linux.transcript" "$build/reader.wasm.transcript"; then
    echo "the number reader of $tests reads texts of its catalogue unlike the Linux build's" >&2
    exit 1
  fi
done
echo "check-wasm: the number reader reads its catalogue's $(wc -l <"$build/reader.linux.transcript") readings as the Linux build does"

bash scripts/compare-wasm-answers.sh
bash scripts/check-npm-package.sh
bash scripts/check-site.sh

# At a terminal (script(1)'s pseudo-terminal), the number typed a second after the prompt: the
# module waits for it. Node makes a terminal on standard input non-blocking once anything has
# touched process.stdin, as a host of the runner may; its first read would then fail at once.
for module in "${modules[@]}"; do
  typed=$( (sleep 1; echo 1000) | script -qec "node -e \"void process.stdin;
    import('$PWD/cmake/wasi-run.mjs').then(async (runner) => {
      process.exitCode = await runner.runModule('$module', []); })\"" /dev/null | tr -d '\r')
  if [[ $typed != *"--> prime(1000) = 7919,"* ]]; then
    echo "$module at a terminal did not wait for the number typed: [$typed]" >&2
    exit 1
  fi
done
echo "check-wasm: both modules at a terminal wait for the number typed"

# cpack makes a zip of both modules and the license, labelled wasm32-wasi, and no Debian package.
packages=$(mktemp -d /tmp/nthprime-wasm-cpack.XXXXXX)
(cd "$build" && cpack -B "$packages" >/dev/null)
made=$(cd "$packages" && ls -- *.zip *.deb 2>/dev/null || true)
listed=$(unzip -Z1 "$packages"/nthprime-*-wasm32-wasi.zip 2>/dev/null | sed 's|^[^/]*/||' | sort | xargs)
rm -rf "$packages"
if [[ $made != nthprime-*-wasm32-wasi.zip || $listed != "LICENSE nthprime-simd128.wasm nthprime.wasm" ]]; then
  echo "cpack made [$made], holding [$listed]: not one wasm32-wasi zip of the modules" >&2
  exit 1
fi
echo "check-wasm: cpack makes $made with both modules and the license"

# The sources (the files git has or would add, as they are now) copied to another folder and
# built there.
copy=$(mktemp -d /tmp/nthprime-wasm-copy.XXXXXX)
trap 'rm -rf "$copy"' EXIT
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$copy"
cmake --preset wasm32-wasi -S "$copy" -B "$copy/elsewhere" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$copy/elsewhere" >/dev/null
# The folders of the build name nothing in the modules (the prebuilt C++ library's own
# assertions name the folder of Debian's build, which is no folder here).
for module in "${modules[@]}"; do
  for folder in "$PWD" "$copy"; do
    if grep -q --fixed-strings "$folder" "$module" "$copy/elsewhere/${module#"$build"/}"; then
      echo "$module, or its copy built elsewhere, names the folder $folder" >&2
      exit 1
    fi
  done
done
cmp "$build/nthprime-simd128.wasm" "$copy/elsewhere/nthprime-simd128.wasm"
cmp "$build/no-simd128/nthprime.wasm" "$copy/elsewhere/no-simd128/nthprime.wasm"
tarballs=("$build"/nthprime-*.tgz)
cmp "${tarballs[0]}" "$copy/elsewhere/${tarballs[0]#"$build"/}"
zips=("$build"/nthprime-site-*.zip)
cmp "${zips[0]}" "$copy/elsewhere/${zips[0]#"$build"/}"
echo "check-wasm: both modules, the npm package and the site's zip are the same bytes when built elsewhere, and the modules name no build folder"
