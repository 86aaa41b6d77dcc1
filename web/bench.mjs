// Run mode in the browser against the native program: examples/zaehler.ass (about 50
// million instructions) in headless Chromium, from "Starten" to "Programm beendet", and with
// vorlux-cli run on this machine; the best of five each. Prints both times and the ratio
// (native time / browser time; 1 would be as fast as native).
// Usage: node web/bench.mjs [VORLUX-CLI]   (default build/cli/vorlux-cli; the site from web/build.sh)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openBrowser } from './tests/browser.mjs';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const cli = path.resolve(process.argv[2] || path.join(root, 'build', 'cli', 'vorlux-cli'));
const source = path.join(root, 'examples', 'zaehler.ass');
const runs = 5;

let nativeBest = Infinity;
for (let i = 0; i < runs; ++i) {
  const t0 = process.hrtime.bigint();
  execFileSync(cli, ['run', source, '--registers', '$FFFF'], { stdio: 'ignore' });
  nativeBest = Math.min(nativeBest, Number(process.hrtime.bigint() - t0) / 1e6);
}

const b = await openBrowser();
let browserBest = Infinity;
try {
  const page = await b.page(1280, 900);
  const text = fs.readFileSync(source, 'utf8').replace(/\r\n/g, '\n');
  await page.evaluate((t) => {
    localStorage.setItem('vorlux.settings', JSON.stringify({ memSize: 1024, registers: 0xFFFF, stacks: 0 }));
    localStorage.setItem('vorlux.docs', JSON.stringify([{ name: 'ZAEHLER.ASS', text: t, readOnly: false, encoding: 0, breakpoints: [] }]));
  }, text);
  await page.reload();
  await page.waitForSelector('body[data-ready=ja]');
  await page.click('aria/Run[role="radio"]');
  for (let i = 0; i < runs; ++i) {
    await page.click('aria/Assemblieren[role="button"]');
    const ms = await page.evaluate(() => new Promise((resolve) => {
      const status = document.querySelector('[role=status][aria-label=Status]');
      const t0 = performance.now();
      new MutationObserver((_, o) => {
        if (status.textContent.includes('Programm beendet')) { o.disconnect(); resolve(performance.now() - t0); }
      }).observe(status, { childList: true, characterData: true, subtree: true });
      window.vorluxSlices.count = 0;
      window.vorluxSlices.coreMs = 0;
      document.getElementById('start').click();
    }));
    const slices = await page.evaluate(() => window.vorluxSlices);
    console.log(`  Chromium: ${ms.toFixed(0)} ms, ${slices.count} Zeitscheiben danach, ${slices.coreMs.toFixed(0)} ms davon im Kern`);
    browserBest = Math.min(browserBest, ms);
  }
} finally {
  await b.close();
}
console.log(`vorlux-cli run:       ${nativeBest.toFixed(0)} ms`);
console.log(`Chromium (WebAssembly): ${browserBest.toFixed(0)} ms`);
console.log(`Verhältnis: ${(nativeBest / browserBest).toFixed(2)} (mindestens 0.4 verlangt)`);
process.exitCode = nativeBest / browserBest >= 0.4 ? 0 : 1;
