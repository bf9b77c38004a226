// What every browser test of the game needs: the built page served on a loopback port, Debian's
// chromium headless with WebGL 2 through SwiftShader, a page at a phone's or a tablet's size
// whose console errors are collected, and the game's QA console called from the test.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';
import { serve } from '../../scripts/serve-web.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
export const site = process.env.DUNEBOLT_WEB_DIR || path.join(repo, 'build-web', 'site');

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

export async function startSite(dir = site) {
  if (!existsSync(path.join(dir, 'index.html'))) throw new Error(`no page at ${dir}: run make web first`);
  const server = await serve(dir, { port: 0, host: '127.0.0.1' });
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// The browser of a device with `viewport`'s screen. Headless chromium's own screen is 800x600:
// a page that goes fullscreen on a larger emulated screen gets touch handling only inside that
// corner, and touches outside it arrive as scrolls the game cannot take.
// A `profile` folder given is the browser's profile, kept when it closes (a later browser on the
// same folder finds the same storage); else a fresh one is made and removed.
export async function launchBrowser(viewport = TABLET, { profile } = {}) {
  const userDataDir = profile || mkdtempSync(path.join(tmpdir(), 'dunebolt-chromium-'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    `--screen-info={${viewport.width}x${viewport.height}}`, `--window-size=${viewport.width},${viewport.height}`,
    '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    '--disable-default-apps', '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${userDataDir}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium will not start as root without it
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, userDataDir,
                                           protocolTimeout: 240000 });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    if (!profile) rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

// A page at `viewport` whose console errors and uncaught exceptions land in page.errors; the
// game's events land in page.events once the game has started.
// `owner` is the browser or one of its contexts.
export async function openGame(owner, url, viewport, { beforeLoad } = {}) {
  const page = await owner.newPage();
  const browser = owner.browser ? owner.browser() : owner;
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => page.errors.push(`page: ${e.message}`));
  await page.emulate({ viewport, userAgent: await browser.userAgent() });
  // Whatever the page's Content Security Policy refuses is an error of the page.
  await page.evaluateOnNewDocument(() => document.addEventListener('securitypolicyviolation', (e) =>
    console.error(`refused by the page's policy: ${e.violatedDirective} ${e.blockedURI}`)));
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url, { waitUntil: 'load' });
  await waitForGame(page);
  return page;
}

// Until the game has started (its steps run a frame each, its first frame drawn) and answers on
// the QA console; from then on its events are collected.
export async function waitForGame(page, timeout = 60000) {
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.dunebolt && Module.duneboltStart?.finished,
                             { timeout, polling: 100 });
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

// Until the browser has drawn `n` more frames of the page: the game's loop runs in each of them,
// also while a full-screen card holds the game's own frames.
export async function pageFrames(page, n) {
  await page.evaluate((count) => new Promise((done) => {
    let left = count;
    const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
}

// Until the game has run `n` more frames.
export async function gameFrames(page, n) {
  const from = (await command(page, { cmd: 'engine' })).frame;
  await waitFor(page, `${n} game frames`, async () => (await command(page, { cmd: 'engine' })).frame >= from + n, 120000);
}

// Until the game shows the scene `name`, with its first frames drawn (the page's: the garage's
// video card may hold the game's own).
export async function reach(page, name, timeout = 60000) {
  await waitFor(page, `the scene ${name}`, async () => (await scene(page)) === name, timeout);
  await pageFrames(page, 3);
}

// The garage asks for a video on its first opening: the player taps its Skip button (laid out
// on the card in units of the screen's height / 1080, or width / 1440 on a screen held
// upright) once it has been up a moment, and the game's frames go on.
export async function skipVideo(page) {
  const skip = await page.evaluate(() => {
    const c = Module.canvas, ratio = c.width / c.getBoundingClientRect().width;
    const u = Math.max(0.5, Math.min(c.height / 1080, c.width / 1440)), top = (c.height - 640 * u) / 2;
    return { x: c.width / 2 / ratio, y: (top + 580 * u) / ratio };
  });
  const frame = (await command(page, { cmd: 'engine' })).frame;
  await pageFrames(page, 5);
  if ((await command(page, { cmd: 'engine' })).frame !== frame) throw new Error('the video card does not hold the game\'s frames');
  // A person's reaction: a card takes no tap in its first 0.3 s.
  await new Promise((done) => setTimeout(done, 400));
  await tap(page, skip);
  await waitFor(page, 'the game\'s frames after the card', async () => (await command(page, { cmd: 'engine' })).frame > frame + 3);
}

// Real touches through the DevTools protocol: a tap (held for two of the page's frames, so the
// game sees the finger down and then up), and fingers held down and lifted.
export async function tap(page, point) {
  const cdp = await page.createCDPSession();
  const p = [{ x: point.x, y: point.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: p });
  await pageFrames(page, 2);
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

// The served page and a browser at `viewport` for the tests of one describe block: started before
// them (and handed to `take`), closed after them.
export function withPageAndBrowser(viewport, take) {
  let site, browser;
  before(async () => {
    site = await startSite();
    browser = await launchBrowser(viewport);
    take(site, browser);
  });
  after(async () => {
    await browser?.close();
    site?.server.close();
  });
}
