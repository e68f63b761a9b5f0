// Tests the web page (build/wasm32-wasi/site) in headless Chromium, served from 127.0.0.1: a
// person types indices and a rejected input, and the dialogue in the page's DOM must read as
// the Linux program's console output (the milliseconds left out), offline once loaded; the page
// runs the SIMD128 module, and the other one where the engine validates no SIMD128 module.
//   node site_test.mjs <site folder> <Linux program> <chromium> [screenshot.png]
import { spawnSync } from 'node:child_process';
import { launchChromium, openPage, serve } from './served_page.mjs';

const [siteFolder, linuxProgram, chromium, screenshot] = process.argv.slice(2);
let failures = 0;
let passes = 0;

function check(condition, what, detail = '') {
  if (condition) {
    passes += 1;
    console.log(`ok: ${what}`);
  } else {
    failures += 1;
    console.log(`FAILED: ${what}${detail ? `\n${detail}` : ''}`);
  }
}

const withoutMilliseconds = (text) => text.replace(/Time : \S+ msec/g, 'Time : ... msec');

// The console at a terminal: the prompt, the typed line echoed, then the program's output.
function consoleDialogue(typed) {
  const run = spawnSync(linuxProgram, { input: `${typed}\n`, encoding: 'utf8' });
  const prompt = 'Input a positive integer (1 - 203280221) : ';
  return `${prompt}${typed}\n${run.stdout.slice(prompt.length)}`;
}

async function type(page, typed) {
  const prompts = await page.$eval('#dialogue', (d) => d.textContent.split(' : ').length);
  await page.type('#index', typed);
  await page.keyboard.press('Enter');
  await page.waitForFunction(
    (count) => document.getElementById('dialogue').textContent.split(' : ').length > count &&
      !document.getElementById('index').disabled,
    { timeout: 30000 }, prompts);
}

const server = await serve(siteFolder);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium(chromium);
try {
  const page = await openPage(browser, url, false);
  check(await page.$eval('#module', (m) => m.dataset.module) === 'nthprime-simd128.wasm',
    'the page runs the SIMD128 module where Chromium validates it');
  await page.setOfflineMode(true);
  const inputs = ['1000', '203185709', '12.9', '203280221', 'abc', '0'];
  let expected = '';
  for (const typed of inputs) {
    await type(page, typed);
    expected += consoleDialogue(typed);
  }
  const shown = await page.$eval('#dialogue', (d) => d.textContent);
  const want = `${withoutMilliseconds(expected)}Input a positive integer (1 - 203280221) : `;
  check(withoutMilliseconds(shown) === want,
    `offline, the dialogue of ${inputs.join(', ')} reads as the console's`,
    `page:\n${shown}\nconsole:\n${want}`);
  if (screenshot) {
    await page.screenshot({ path: screenshot, fullPage: true });
  }
  await page.close();

  const plain = await openPage(browser, url, true);
  check(await plain.$eval('#module', (m) => m.dataset.module) === 'nthprime.wasm',
    'the page runs the module without SIMD128 where the engine validates no SIMD128 module');
  await type(plain, '203185709');
  const plainShown = await plain.$eval('#dialogue', (d) => d.textContent);
  check(withoutMilliseconds(plainShown).startsWith(withoutMilliseconds(consoleDialogue('203185709'))),
    'the module without SIMD128 answers as the console', plainShown);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passes} passed, ${failures} failed`);
process.exitCode = failures === 0 ? 0 : 1;
