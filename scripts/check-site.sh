#!/usr/bin/env bash
# Tests the web page of the WebAssembly build (build/wasm32-wasi/site) in Debian's headless
# chromium, driven by puppeteer-core (pinned by tests/site/package-lock.json, installed with
# npm ci into build/wasm32-wasi/site-test/) and served from 127.0.0.1: tests/site/site_test.mjs
# against the Linux program (build/default). With an argument, the screenshot goes there.
set -euo pipefail
cd "$(dirname "$0")/.."
runner=build/wasm32-wasi/site-test
mkdir -p "$runner"
cp tests/site/package.json tests/site/package-lock.json tests/site/site_test.mjs \
  tests/site/served_page.mjs "$runner/"
(cd "$runner" && npm ci --no-audit --no-fund --silent)
screenshot=()
if [ $# -gt 0 ]; then
  screenshot=("$(realpath "$1")")
fi
node "$runner/site_test.mjs" build/wasm32-wasi/site build/default/nthprime \
  "$(command -v chromium)" "${screenshot[@]}"
