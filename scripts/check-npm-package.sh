#!/usr/bin/env bash
# Tests the npm package of the WebAssembly build (build/wasm32-wasi/nthprime-<version>.tgz) as a
# user gets it: installed from the tarball into a folder of its own, its command `nthprime`
# answers as the Linux program (build/default) does, byte for byte but the milliseconds, with
# nothing on standard error and the program's exit statuses; and it runs the SIMD128 module
# where the engine validates it, the other where it does not.
set -euo pipefail
cd "$(dirname "$0")/.."
tarballs=(build/wasm32-wasi/nthprime-*.tgz)
tarball=${tarballs[0]}
work=$(mktemp -d /tmp/nthprime-npm.XXXXXX)
trap 'rm -rf "$work"' EXIT

# No dependencies: npm needs no registry for it.
npm install --global --prefix "$work/prefix" --offline --no-audit --no-fund --silent "$tarball"
command=$work/prefix/bin/nthprime
package=$work/prefix/lib/node_modules/nthprime

without_milliseconds() {
  sed -E 's/Time : [^ ]+ msec/Time : ... msec/' "$1"
}

for input in 203185709 1 abc 0; do
  status=0
  echo "$input" | "$command" >"$work/out" 2>"$work/err" || status=$?
  echo "$input" | build/default/nthprime >"$work/linux"
  if [ "$status" -ne 0 ] || [ -s "$work/err" ] ||
    ! cmp -s <(without_milliseconds "$work/out") <(without_milliseconds "$work/linux"); then
    echo "input $input: the installed command gave status $status, standard error:" >&2
    cat "$work/err" >&2
    diff <(without_milliseconds "$work/linux") <(without_milliseconds "$work/out") >&2 || true
    exit 1
  fi
done

status=0
echo 1000 | "$command" >/dev/full 2>"$work/err" || status=$?
if [ "$status" -ne 1 ] || [ "$(cat "$work/err")" != "nthprime: cannot write to standard output" ]; then
  echo "output to a full device: status $status, standard error: [$(cat "$work/err")]" >&2
  exit 1
fi

# Which module node compiles: the SIMD128 one on this node, the other one where the engine
# validates no SIMD128 module.
module_run() {  # extra environment...
  rm -f "$work/compiled"
  echo 1 | env NTHPRIME_COMPILED_MODULES="$work/compiled" "$@" \
    NODE_OPTIONS="--require $PWD/tests/npm/watch-engine.cjs" "$command" >/dev/null
  cat "$work/compiled"
}
sha() { sha256sum "$1" | cut -d' ' -f1; }
if [ "$(module_run)" != "$(sha "$package/nthprime-simd128.wasm")" ]; then
  echo "the command did not run the SIMD128 module on an engine that has SIMD128" >&2
  exit 1
fi
if [ "$(module_run NTHPRIME_ENGINE_WITHOUT_SIMD128=1)" != "$(sha "$package/nthprime.wasm")" ]; then
  echo "the command did not run the module without SIMD128 on an engine without it" >&2
  exit 1
fi
echo "check-npm-package: $(basename "$tarball") installed; the command answers as the Linux program and picks its module by the engine"
