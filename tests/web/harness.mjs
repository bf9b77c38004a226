// What every browser test of the game needs: the built page served on a loopback port, Debian's
// chromium headless with WebGL 2 through SwiftShader, a page at a phone's or a tablet's size
// whose console errors are collected, and the game's QA console called from the test.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../../scripts/serve-web.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
export const site = process.env.DUNEBOLT_WEB_DIR || path.join(repo, 'build-web');

export const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
export const TABLET = { width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };

// The browser: CHROMIUM names it, else the first chromium on PATH.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set CHROMIUM to the browser)');
}

export async function startSite() {
  if (!existsSync(path.join(site, 'index.html'))) throw new Error(`no page at ${site}: run make web first`);
  const server = await serve(site, { port: 0, host: '127.0.0.1' });
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

export async function launchBrowser() {
  const userDataDir = mkdtempSync(path.join(tmpdir(), 'dunebolt-chromium-'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    '--disable-default-apps', '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${userDataDir}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium will not start as root without it
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, userDataDir,
                                           protocolTimeout: 240000 });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

// A page at `viewport` whose console errors and uncaught exceptions land in page.errors; the
// game's events land in page.events once the game has started.
export async function openGame(browser, url, viewport, { beforeLoad } = {}) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => page.errors.push(`page: ${e.message}`));
  await page.emulate({ viewport, userAgent: await browser.userAgent() });
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url, { waitUntil: 'load' });
  await waitForGame(page);
  return page;
}

// Until the game's runtime answers on the QA console; from then on its events are collected.
export async function waitForGame(page, timeout = 60000) {
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.dunebolt, { timeout, polling: 100 });
  await page.evaluate(() => {
    window.duneEvents = [];
    Module.dunebolt.onEvent = (e) => {
      window.duneEvents.push(e);
      if (e.event === 'log' && e.level === 'error') console.error('dunebolt: ' + e.text);
    };
  });
}

// One QA console command; returns its reply, throws on {"ok":false}.
export async function command(page, cmd) {
  const reply = await page.evaluate((c) => Module.dunebolt.command(JSON.stringify(c)), cmd);
  if (!reply || reply.ok !== true) throw new Error(`${JSON.stringify(cmd)} -> ${JSON.stringify(reply)}`);
  return reply;
}

export async function waitFor(page, what, check, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

export async function scene(page) {
  return (await command(page, { cmd: 'engine' })).scene;
}

// The centre of a UI object in CSS pixels of the page (the console gives drawable pixels).
export async function centreOf(page, address) {
  const o = await command(page, { cmd: 'object', ...address });
  if (!o.activeInHierarchy) throw new Error(`${JSON.stringify(address)} is not shown`);
  const ratio = await page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
  const [x, y, w, h] = o.rect;
  return { x: (x + w / 2) / ratio, y: (y + h / 2) / ratio };
}

// Real touches through the DevTools protocol: a tap, and fingers held down and lifted.
export async function tap(page, point) {
  const cdp = await page.createCDPSession();
  const p = [{ x: point.x, y: point.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: p });
  await new Promise((r) => setTimeout(r, 250));  // a frame or more, however slow the frames
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

export async function touchDown(cdp, points) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1, radiusX: 4, radiusY: 4, force: 1 })) });
}
export async function touchUp(cdp) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

export function shotPath(name) {
  const dir = process.env.DUNEBOLT_WEB_SHOTS || path.join(repo, 'build-web', 'test-shots');
  return path.join(dir, name);
}
