// Debian's Chromium, headless, driven by puppeteer-core (no browser is downloaded), on the
// site served from localhost.
import puppeteer from 'puppeteer-core';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const siteDir = process.env.VORLUX_SITE || path.join(here, '..', '..', 'build-web', 'site');

export async function openBrowser() {
  const args = ['--disable-gpu', '--no-first-run', '--disable-dev-shm-usage'];
  // The sandbox needs an unprivileged user; as root Chromium runs only without it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
  });
  const server = await serve(siteDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser, url,
    async page(width = 1280, height = 900) {
      // Each page in a context of its own: its own storage, as on a fresh device.
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      page.once('close', () => { context.close().catch(() => {}); });
      await page.setViewport({ width, height });
      page.on('pageerror', (e) => { console.error('Seitenfehler:', e.message); });
      await page.goto(url);
      await page.waitForSelector('body[data-ready=ja]');
      return page;
    },
    async close() {
      await browser.close();
      server.close();
    },
  };
}

// The element of a role and accessible name.
export const byName = (page, name, role) => page.waitForSelector(`aria/${name}${role ? `[role="${role}"]` : ''}`);
export const textOf = (handle) => handle.evaluate((e) => e.textContent);
