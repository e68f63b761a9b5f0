// Times the worst query in the web page (build/wasm32-wasi/site) in headless Chromium: types the
// index RUNS times and prints the milliseconds the program printed each time, one a line.
//   node page-times.mjs <site folder> <chromium> <index> <runs> [without-simd128]
// It runs from the folder where scripts/check-site.sh installed puppeteer-core and
// tests/site/served_page.mjs.
import { launchChromium, openPage, serve } from './served_page.mjs';

const [siteFolder, chromium, index, runs, withoutSimd128] = process.argv.slice(2);
const server = await serve(siteFolder);
const browser = await launchChromium(chromium);
try {
  const page = await openPage(browser, `http://127.0.0.1:${server.address().port}/`,
    Boolean(withoutSimd128));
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
