// The Web Worker that runs the program's WebAssembly module with a WASI of the browser's
// (browser_wasi_shim): a fresh instance for each input, its standard input the typed line.
import { ConsoleStdout, File, OpenFile, WASI } from './browser_wasi_shim/index.js';

let module = null;

// Thrown by standard input where the page only wants the prompt: the program has written it
// and flushed it by the time it first reads.
class PromptShown extends Error {}

class PromptOnlyInput extends OpenFile {
  fd_read() {
    throw new PromptShown();
  }
}

function collector() {
  const chunks = [];
  return {
    fd: new ConsoleStdout((bytes) => chunks.push(bytes)),
    text: () => new TextDecoder().decode(new Uint8Array(chunks.flatMap((c) => [...c]))),
  };
}

async function run(stdin) {
  const stdout = collector();
  const stderr = collector();
  const wasi = new WASI(['nthprime'], [], [stdin, stdout.fd, stderr.fd]);
  const instance = await WebAssembly.instantiate(module, {
    wasi_snapshot_preview1: wasi.wasiImport,
  });
  let status = 0;
  try {
    status = wasi.start(instance);
  } catch (error) {
    if (!(error instanceof PromptShown)) {
      throw error;
    }
  }
  return { status, stdout: stdout.text(), stderr: stderr.text() };
}

onmessage = async ({ data }) => {
  if (data.kind === 'load') {
    module = await WebAssembly.compile(data.bytes);
    postMessage({});
  } else if (data.kind === 'prompt') {
    postMessage(await run(new PromptOnlyInput(new File([]))));
  } else {
    postMessage(await run(new OpenFile(new File(new TextEncoder().encode(data.input)))));
  }
};
