// What the web page's test and its timing share: the site's folder served from 127.0.0.1, and
// the page opened in headless Chromium, as it is or in an engine that validates no SIMD128.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const kinds = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm' };

// Serves the folder's files on a free port of 127.0.0.1; resolves to the listening server.
export function serve(folder) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    try {
      const body = await readFile(join(folder, path.endsWith('/') ? `${path}index.html` : path));
      response.writeHead(200, { 'Content-Type': kinds[extname(path)] ?? 'text/html' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

export function launchChromium(executablePath) {
  return puppeteer.launch({ executablePath, headless: true,
    args: ['--no-sandbox', '--disable-gpu'] });
}

// The page at url once its input takes an index (the module loaded); engineWithoutSimd128: as
// in an engine that validates no SIMD128 module.
export async function openPage(browser, url, engineWithoutSimd128) {
  const page = await browser.newPage();
  if (engineWithoutSimd128) {
    await page.evaluateOnNewDocument(() => {
      WebAssembly.validate = () => false;
    });
  }
  await page.goto(url);
  await page.waitForSelector('#index:not([disabled])', { timeout: 60000 });
  return page;
}
