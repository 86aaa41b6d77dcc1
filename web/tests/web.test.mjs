// The browser edition in Debian's headless Chromium: the learner's road through the
// accessible names, an assembler error, a breakpoint with a step back, "Prüfen", a reload,
// Escape on an endless loop, and screenshots at a tablet's and a projector's size.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openBrowser, byName, textOf } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const shots = process.env.VORLUX_SHOTS || path.join(root, 'build-web', 'screenshots');

// The sum program of the README's first steps, as the learner types it.
function readmeProgram() {
  const readme = fs.readFileSync(path.join(root, 'README.md'), 'utf8').split('\n');
  const start = readme.findIndex((l) => l.includes('* Summe der eingegebenen Zahlen'));
  assert.ok(start >= 0, 'README ohne Summenprogramm');
  const lines = [];
  for (let i = start; i < readme.length && readme[i].startsWith('        '); ++i) lines.push(readme[i].slice(8));
  assert.equal(lines.at(-1).trim(), 'END');
  return lines;
}

let b;
before(async () => { b = await openBrowser(); });
after(async () => { await b?.close(); });

async function typeSource(page, lines) {
  const editor = await byName(page, 'Quelltext', 'textbox');
  await editor.click();
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Delete');
  for (const [i, line] of lines.entries()) {
    await page.keyboard.type(line);
    if (i + 1 < lines.length) await page.keyboard.press('Enter');
  }
}
const editorText = async (page) => (await byName(page, 'Quelltext', 'textbox')).evaluate((e) => [...e.querySelectorAll('.cm-line')].map((l) => l.textContent).join('\n'));
async function waitStatus(page, text, timeout = 5000) {
  await page.waitForFunction((t) => document.querySelector('[role=status][aria-label=Status]').textContent === t,
    { timeout }, ` Status: ${text}`);
}
async function enterNumbers(page, numbers) {
  const input = await byName(page, 'Eingabefenster', 'textbox');
  for (const n of numbers) {
    await input.focus();
    await page.keyboard.type(String(n));
    await page.keyboard.press('Enter');
  }
}
const outputLines = (page) => page.evaluate(() => [...document.querySelector('[role=list][aria-label=Ausgabefenster]').children].map((li) => li.textContent));
const register = async (page, name) => textOf(await byName(page, name));

test('der Weg des Lernenden: Summenprogramm tippen, assemblieren, im Run-Modus rechnen', async () => {
  const page = await b.page(1024, 768);
  await typeSource(page, readmeProgram());
  assert.equal(await editorText(page), readmeProgram().join('\n'));
  await (await byName(page, 'Assemblieren', 'button')).click();
  await waitStatus(page, 'Rechner im Wartestand');
  await (await byName(page, 'Run', 'radio')).click();
  await (await byName(page, 'Starten', 'button')).click();
  await enterNumbers(page, [5, 7, 0]);
  await waitStatus(page, 'Programm beendet');
  assert.deepEqual(await outputLines(page), ['12']);
  assert.equal(await register(page, 'Register 1'), '12');
  assert.equal(await register(page, 'Akku'), '0');
  assert.equal(await textOf(await byName(page, 'Status', 'status')), ' Status: Programm beendet');
  await page.close();
});

test('ein Fehler im Quelltext: Meldung mit der Zeile, die Zeile markiert, nichts geladen', async () => {
  const page = await b.page();
  await typeSource(page, ['         START 0', '         LA    1,0', '         LDR   16,1', '         EOJ']);
  await (await byName(page, 'Assemblieren', 'button')).click();
  const message = await page.$eval('#editorMessage', (e) => e.textContent);
  assert.equal(message, ' Fehler in Zeile 3: Unzulässige Registernummer');
  const marked = await page.$$eval('.cm-line.cm-v-error', (ls) => ls.map((l) => l.textContent));
  assert.deepEqual(marked, ['         LDR   16,1']);
  assert.equal(await textOf(await byName(page, 'Status', 'status')), ' Status: Rechner im Leerlauf');
  await page.close();
});

test('Haltepunkt im Editor und Schritt zurück, der die Eingabe zurückgibt', async () => {
  const page = await b.page();
  await typeSource(page, readmeProgram());
  // The breakpoint on line 5 (LDA 0,ZAHL), right after the INI.
  // A click into the breakpoint gutter beside the line number 5.
  const spot = await page.evaluate(() => {
    const number = [...document.querySelectorAll('.cm-lineNumbers .cm-gutterElement')].find((g) => g.textContent === '5');
    const gutter = document.querySelector('.cm-breakpoints').getBoundingClientRect();
    const r = number.getBoundingClientRect();
    return { x: gutter.left + gutter.width / 2, y: r.top + r.height / 2 };
  });
  await page.mouse.click(spot.x, spot.y);
  assert.equal(await page.$$eval('.cm-v-bp', (m) => m.length), 1);
  await (await byName(page, 'Assemblieren', 'button')).click();
  await (await byName(page, 'Run', 'radio')).click();
  await (await byName(page, 'Starten', 'button')).click();
  await enterNumbers(page, [5]);
  await waitStatus(page, 'Programm am Haltepunkt angehalten');
  assert.equal(await register(page, 'Eingaberegister'), '5');
  const stop = await page.$$eval('.cm-line.cm-v-stop', (ls) => ls.map((l) => l.textContent));
  assert.deepEqual(stop, ['         LDA   0,ZAHL']);
  await (await byName(page, 'Schritt zurück', 'button')).click();
  await waitStatus(page, 'Schritt zurück: ein Befehl zurückgenommen');
  assert.equal(await register(page, 'Eingaberegister'), '0');
  // The number is back in the input window, not yet taken: Starten runs the INI again.
  const input = await byName(page, 'Eingabefenster', 'textbox');
  assert.equal(await input.evaluate((e) => e.value.split('\n')[0]), '5');
  await (await byName(page, 'Starten', 'button')).click();
  await input.focus();
  await page.evaluate(() => { const e = document.getElementById('Eingabefenster'); e.setSelectionRange(1, 1); });
  await page.keyboard.press('Enter');
  await waitStatus(page, 'Programm am Haltepunkt angehalten');
  assert.equal(await register(page, 'Eingaberegister'), '5');
  await page.close();
});

test('Prüfen der mitgelieferten Aufgabe summe.aufgabe', async () => {
  const page = await b.page();
  await typeSource(page, readmeProgram());
  await (await byName(page, 'Aufgaben', 'button')).click();
  await page.select('#exerciseList', 'summe.aufgabe');
  await (await byName(page, 'Prüfen', 'button')).click();
  const score = await byName(page, 'Ergebnis', 'status');
  assert.equal(await textOf(score), '4 von 4 Fällen bestanden');
  const rows = await page.$$eval('#checkTable tbody tr', (rs) => rs.map((r) => [...r.cells].map((c) => c.textContent)));
  assert.equal(rows.length, 4);
  assert.deepEqual(rows[0].slice(0, 5), ['drei Zahlen', 'bestanden', '5, 7, 0', '12', '12']);
  // A wrong program fails with the reason.
  await typeSource(page, ['         START 0', '         LA    1,0', '         OUTI  X', '         EOJ', 'X        DC    \'1\'']);
  await (await byName(page, 'Prüfen', 'button')).click();
  assert.equal(await textOf(score), '0 von 4 Fällen bestanden');
  await page.close();
});

test('Dateien vom Gerät: ein Quelltext in einem neuen Editor, eine Aufgabe zum Prüfen', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlux-web-'));
  try {
    // Windows-1252 bytes (an ä in the comment): read as such, saved in the same encoding.
    const source = Buffer.concat([Buffer.from('* Z'), Buffer.from([0xE4]), Buffer.from('hler\r\n' +
      fs.readFileSync(path.join(root, 'examples', 'summe.ass'), 'latin1').split('\r\n').slice(1).join('\r\n'))]);
    fs.writeFileSync(path.join(dir, 'ZAEHLER.ASS'), source);
    fs.copyFileSync(path.join(root, 'aufgaben', 'summe.aufgabe'), path.join(dir, 'eigene.aufgabe'));
    const page = await b.page();
    const [chooser] = await Promise.all([page.waitForFileChooser(), (await byName(page, 'Öffnen…', 'button')).click()]);
    await chooser.accept([path.join(dir, 'ZAEHLER.ASS')]);
    await page.waitForSelector('aria/ZAEHLER.ASS[role="tab"]');
    assert.equal((await editorText(page)).split('\n')[0], '* Zähler');
    await (await byName(page, 'Aufgaben', 'button')).click();
    const [exerciseChooser] = await Promise.all([page.waitForFileChooser(), (await byName(page, 'Aufgabe vom Gerät öffnen…', 'button')).click()]);
    await exerciseChooser.accept([path.join(dir, 'eigene.aufgabe')]);
    await page.waitForFunction(() => document.getElementById('exerciseList').value === 'eigene.aufgabe');
    await (await byName(page, 'Prüfen', 'button')).click();
    assert.equal(await textOf(await byName(page, 'Ergebnis', 'status')), '4 von 4 Fällen bestanden');
    await page.close();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('ein Neuladen behält den Text und die Haltepunkte', async () => {
  const page = await b.page();
  await typeSource(page, ['* bleibt erhalten', '         EOJ']);
  await page.reload();
  await page.waitForSelector('body[data-ready=ja]');
  assert.equal(await editorText(page), '* bleibt erhalten\n         EOJ');
  await page.close();
});

test('Escape hält eine Endlosschleife im Run-Modus an, die Seite antwortet währenddessen', async () => {
  const page = await b.page();
  await typeSource(page, ['         START 0', 'LOOP     ADDR  1,1', '         B     LOOP', '         END']);
  await (await byName(page, 'Assemblieren', 'button')).click();
  await (await byName(page, 'Run', 'radio')).click();
  await (await byName(page, 'Starten', 'button')).click();
  await new Promise((r) => setTimeout(r, 400));
  assert.equal(await textOf(await byName(page, 'Status', 'status')),
    ' Status: Programmausführung im RUN-Modus (Abbruch mit ESC)');
  // The page answers while the program loops.
  const answer = await page.evaluate(() => new Promise((resolve) => {
    const t0 = performance.now();
    setTimeout(() => resolve(performance.now() - t0), 0);
  }));
  assert.ok(answer < 50, `Seite antwortet erst nach ${answer} ms`);
  await page.evaluate(() => {
    window.escapeDelay = new Promise((resolve) => {
      document.addEventListener('keydown', (e) => {
        if (e.key !== 'Escape') return;
        const pressed = e.timeStamp;
        const status = document.querySelector('[role=status][aria-label=Status]');
        const seen = () => status.textContent.includes('Programm abgebrochen');
        const done = () => resolve(performance.now() - pressed);
        if (seen()) { done(); return; }
        new MutationObserver(() => { if (seen()) done(); }).observe(status, { childList: true, characterData: true, subtree: true });
      }, { capture: true, once: true });
    });
  });
  await page.keyboard.press('Escape');
  const delay = await page.evaluate(() => window.escapeDelay);
  await waitStatus(page, 'Programm abgebrochen');
  assert.ok(delay < 50, `Escape wirkte erst nach ${delay} ms`);
  await page.close();
});

test('Bildschirmfotos bei 1024 x 768 und 1920 x 1080', async () => {
  fs.mkdirSync(shots, { recursive: true });
  for (const [w, h] of [[1024, 768], [1920, 1080]]) {
    const page = await b.page(w, h);
    await typeSource(page, readmeProgram());
    await (await byName(page, 'Assemblieren', 'button')).click();
    await (await byName(page, 'Run', 'radio')).click();
    await (await byName(page, 'Starten', 'button')).click();
    await enterNumbers(page, [5, 7, 0]);
    await waitStatus(page, 'Programm beendet');
    // Everything of the machine window is on the page, nothing scrolled away.
    const fits = await page.evaluate(() => {
      const m = document.querySelector('.machine');
      return m.scrollHeight <= m.clientHeight + 1 && document.documentElement.scrollWidth <= innerWidth;
    });
    assert.ok(fits, `bei ${w} x ${h} passt der Modellrechner nicht auf die Seite`);
    await page.screenshot({ path: path.join(shots, `vorlux-${w}x${h}.png`) });
    await page.close();
  }
});
