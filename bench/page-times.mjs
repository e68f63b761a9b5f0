// Times the worst query in the web page (build/wasm32-wasi/site) in headless Chromium: types the
// index RUNS times and prints the milliseconds the program printed each time, one a line.
//   node page-times.mjs <site folder> <chromium> <index> <runs> [without-simd128]
// It runs from the folder where scripts/check-site.sh installed puppeteer-core.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const [siteFolder, chromium, index, runs, withoutSimd128] = process.argv.slice(2);
const kinds = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm' };

const server = createServer(async (request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
  try {
    const body = await readFile(join(siteFolder, path.endsWith('/') ? `${path}index.html` : path));
    response.writeHead(200, { 'Content-Type': kinds[extname(path)] ?? 'text/html' });
    response.end(body);
  } catch {
    response.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const browser = await puppeteer.launch({ executablePath: chromium, headless: true,
  args: ['--no-sandbox', '--disable-gpu'] });
try {
  const page = await browser.newPage();
  if (withoutSimd128) {
    await page.evaluateOnNewDocument(() => {
      WebAssembly.validate = () => false;
    });
  }
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  for (let run = 1; run <= Number(runs); ++run) {
    await page.waitForSelector('#index:not([disabled])', { timeout: 60000 });
    await page.type('#index', index);
    await page.keyboard.press('Enter');
    await page.waitForFunction((count) => (document.getElementById('dialogue').textContent
      .match(/Time : \S+ msec/g) ?? []).length >= count, { timeout: 60000 }, run);
  }
  const times = await page.$eval('#dialogue', (d) => d.textContent.match(/Time : (\S+) msec/g));
  console.log(times.map((t) => t.split(' ')[2]).join('\n'));
} finally {
  await browser.close();
  server.close();
}
