// The web page's side of the dialogue: picks the module this engine validates, starts the Web
// Worker that runs it, and shows the dialogue as the console prints it: the prompt, what the
// person typed and the line end, then the program's output.
const dialogue = document.getElementById('dialogue');
const form = document.getElementById('query');
const input = document.getElementById('index');
const button = form.querySelector('button');
const moduleNote = document.getElementById('module');

// The module with SIMD128 where this engine validates it, else the one without. Both are
// fetched now, so that the page goes on working offline once it is loaded.
async function chooseModule() {
  const [simd128, plain] = await Promise.all(
    ['nthprime-simd128.wasm', 'nthprime.wasm'].map(async (name) => {
      const response = await fetch(name);
      return { name, bytes: await response.arrayBuffer() };
    }));
  return WebAssembly.validate(simd128.bytes) ? simd128 : plain;
}

const worker = new Worker('worker.js', { type: 'module' });
const pending = [];
worker.onmessage = (event) => pending.shift()(event.data);
function ask(message) {
  return new Promise((resolve) => {
    pending.push(resolve);
    worker.postMessage(message);
  });
}

let prompt = '';

function showPrompt() {
  dialogue.append(prompt);
  input.disabled = false;
  button.disabled = false;
  input.focus();
}

form.addEventListener('submit', async (event) => {
  event.preventDefault();
  const typed = input.value;
  input.value = '';
  input.disabled = true;
  button.disabled = true;
  dialogue.append(`${typed}\n`);
  const run = await ask({ kind: 'run', input: `${typed}\n` });
  // The program's output opens with the prompt, which the page shows before the typing.
  const output = run.stdout.startsWith(prompt) ? run.stdout.slice(prompt.length) : run.stdout;
  dialogue.append(output + run.stderr);
  if (run.status !== 0) {
    dialogue.append(`(exit status ${run.status})\n`);
  }
  showPrompt();
});

const chosen = await chooseModule();
moduleNote.textContent = `Module: ${chosen.name}` +
  (chosen.name === 'nthprime-simd128.wasm' ? ' (with SIMD128)' : ' (without SIMD128)');
moduleNote.dataset.module = chosen.name;
await ask({ kind: 'load', bytes: chosen.bytes });
prompt = (await ask({ kind: 'prompt' })).stdout;
showPrompt();
