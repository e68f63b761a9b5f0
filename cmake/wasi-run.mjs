// Runs a WASI module under node as a native program runs: node wasi-run.mjs <module.wasm> [args].
// The npm package's command imports runModule from it too.
import { openSync, readFileSync } from 'node:fs';
import { isatty } from 'node:tty';
import { fileURLToPath } from 'node:url';

// Node's WASI prints an experimental warning on loading, which is no line of the program's:
// node's own handler of warnings goes before the module is loaded.
async function loadWasi() {
  process.removeAllListeners('warning');
  const { WASI } = await import('node:wasi');
  return WASI;
}

// Node may have made a terminal on a standard stream non-blocking: a read then fails at once
// when nothing has been typed yet. Such a stream is opened again, as a new, blocking
// description of the same terminal; pipes and files are passed on as they are.
function blockingDescriptor(fd, flags) {
  if (!isatty(fd)) {
    return fd;
  }
  try {
    return openSync(`/proc/self/fd/${fd}`, flags);
  } catch {
    return fd;
  }
}

// Runs the module with these arguments and returns its exit status. A trap (the module's
// abort) is reported on standard error and gives 134, as SIGABRT does in a shell.
export async function runModule(modulePath, args) {
  const WASI = await loadWasi();
  const wasi = new WASI({
    version: 'preview1',
    args: [modulePath, ...args],
    env: process.env,
    stdin: blockingDescriptor(0, 'r'),
    stdout: blockingDescriptor(1, 'w'),
    stderr: blockingDescriptor(2, 'w'),
    returnOnExit: true,
  });
  const module = await WebAssembly.compile(readFileSync(modulePath));
  const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
  try {
    return wasi.start(instance);
  } catch (error) {
    if (error instanceof WebAssembly.RuntimeError) {
      process.stderr.write(`${modulePath}: ${error.message}\n`);
      return 134;
    }
    throw error;
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [modulePath, ...args] = process.argv.slice(2);
  if (modulePath === undefined) {
    process.stderr.write('usage: node wasi-run.mjs <module.wasm> [arguments]\n');
    process.exitCode = 2;
  } else {
    process.exitCode = await runModule(modulePath, args);
  }
}
