// Preloaded into the npm package's command by its test (node --require): writes the SHA-256 of
// each module node compiles to NTHPRIME_COMPILED_MODULES, and with NTHPRIME_ENGINE_WITHOUT_SIMD128
// set plays an engine that validates no SIMD128 module (it validates nothing at all).
const { createHash } = require('node:crypto');
const { appendFileSync } = require('node:fs');

const compile = WebAssembly.compile;
WebAssembly.compile = (bytes) => {
  appendFileSync(process.env.NTHPRIME_COMPILED_MODULES,
    `${createHash('sha256').update(bytes).digest('hex')}\n`);
  return compile(bytes);
};
if (process.env.NTHPRIME_ENGINE_WITHOUT_SIMD128) {
  WebAssembly.validate = () => false;
}
