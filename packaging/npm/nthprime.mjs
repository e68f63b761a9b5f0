#!/usr/bin/env node
// The npm package's command: runs the program's WebAssembly module under node's WASI, the one
// with SIMD128 where this engine validates it, else the one without.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { runModule } from '../lib/wasi-run.mjs';

const packageFolder = fileURLToPath(new URL('..', import.meta.url));

function moduleForThisEngine() {
  const simd128 = `${packageFolder}nthprime-simd128.wasm`;
  return WebAssembly.validate(readFileSync(simd128)) ? simd128 : `${packageFolder}nthprime.wasm`;
}

process.exitCode = await runModule(moduleForThisEngine(), process.argv.slice(2));
