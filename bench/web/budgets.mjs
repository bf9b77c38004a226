// The page's budgets on this machine, in headless chromium (WebGL 2 through SwiftShader):
//  - start-up: from navigation to the game's first frame and to the garage's first frame (the
//    page's own timeline marks, "dunebolt:*"), a first visit each time (no cache, no worker);
//  - a course frame in the page against the same frame drawn natively offscreen, both driven
//    by the same console commands in one run, as a ratio.
//   node bench/web/budgets.mjs NATIVE_BINARY [RUNS]      (RUNS start-ups, default 5, 0 for none; scripts/bench-web builds both)
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { command, launchBrowser, openGame, startSite, waitFor } from '../../tests/web/harness.mjs';

const native = process.argv[2];
const runs = Number(process.argv[3] || 5);
if (!native) throw new Error('usage: node bench/web/budgets.mjs NATIVE_BINARY [RUNS]');

const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const FRAME = { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
const FRAMES = 30;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(0)} ms`;

// The same course frame for both sides: level 1 with car 1, a second down the road under gas.
const COURSE = [
  { cmd: 'set', static: 'SelectCarManager.car1Play', value: true },
  { cmd: 'set', static: 'SelectLevelManager.Level1_Play', value: true },
  { cmd: 'load', scene: 'Car1_Level' },
  { cmd: 'step', frames: 60 },
  { cmd: 'call', component: 'CarChange', command: 'GAME_PLAY' },
  { cmd: 'hold', name: 'Gas', down: true },
  { cmd: 'step', frames: 60 },
];
// Seconds per frame: FRAMES frames and a read-back of the last (which waits for the drawing),
// less the read-back alone.
const STEP = { cmd: 'step', frames: FRAMES, dt: 1 / 60 };
const SHOT = (path) => ({ cmd: 'screenshot', path });

async function startup(site) {
  const browser = await launchBrowser(PHONE);
  const rows = [];
  try {
    for (let i = 0; i < runs; ++i) {
      const context = await browser.createBrowserContext();
      const page = await openGame(context, site.url, PHONE);
      await waitFor(page, 'the garage', () => page.evaluate(() => performance.getEntriesByName('dunebolt:scene:SelectCarScene').length > 0), 120000);
      rows.push(await page.evaluate(() => {
        const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? NaN;
        const loaded = (file) => performance.getEntriesByType('resource').find((r) => r.name.endsWith(file))?.responseEnd ?? NaN;
        return { wasm: loaded('/dunebolt.wasm'), data: loaded('/dunebolt.data'), main: at('dunebolt:main'),
                 session: at('dunebolt:session'), frame: at('dunebolt:frame'), garage: at('dunebolt:scene:SelectCarScene') };
      }));
      await context.close();
    }
  } finally {
    await browser.close();
  }
  return rows;
}

async function pageFrame(site) {
  const browser = await launchBrowser(FRAME);
  try {
    const page = await openGame(browser, site.url, FRAME);
    for (const c of COURSE) await command(page, c);
    return await page.evaluate((step, shot, frames) => {
      const run = (c) => {
        const reply = Module.dunebolt.command(JSON.stringify(c));
        if (!reply.ok) throw new Error(JSON.stringify(c) + ' -> ' + JSON.stringify(reply));
      };
      run(shot);  // settle
      let t = performance.now();
      run(step);
      const issued = performance.now() - t;  // the game's side: logic, physics and the GL calls issued
      run(shot);
      const both = performance.now() - t;
      t = performance.now();
      run(shot);
      const read = performance.now() - t;
      return { frame: (both - read) / frames, issued: issued / frames };
    }, STEP, SHOT('/tmp/frame.png'), FRAMES);
  } finally {
    await browser.close();
  }
}

async function nativeFrame() {
  const child = spawn(native, ['--offscreen', '--automation', '--size', `${FRAME.width}x${FRAME.height}`], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout });
  const waiting = [];
  lines.on('line', (l) => {
    const j = JSON.parse(l);
    if (j.event === undefined && waiting.length) waiting.shift()(j);
  });
  const send = (c) => new Promise((done, fail) => {
    waiting.push((j) => (j.ok ? done(j) : fail(new Error(JSON.stringify(c) + ' -> ' + JSON.stringify(j)))));
    child.stdin.write(JSON.stringify(c) + '\n');
  });
  try {
    for (const c of COURSE) await send(c);
    const shot = SHOT(`/tmp/dunebolt-bench-native-${process.pid}.png`);
    await send(shot);
    let t = performance.now();
    await send(STEP);
    await send(shot);
    const both = performance.now() - t;
    t = performance.now();
    await send(shot);
    const read = performance.now() - t;
    return (both - read) / FRAMES;
  } finally {
    child.stdin.end();
  }
}

const site = await startSite();
try {
  const rows = runs > 0 ? await startup(site) : [];
  if (runs > 0) console.log(`start-up, first visits at ${PHONE.width}x${PHONE.height} at ${PHONE.deviceScaleFactor}x (navigation = 0), ${runs} runs:`);
  for (const key of runs > 0 ? ['wasm', 'data', 'main', 'session', 'frame', 'garage'] : [])
    console.log(`  ${key.padEnd(8)} median ${ms(median(rows.map((r) => r[key])))}  best ${ms(Math.min(...rows.map((r) => r[key])))}`);
  const page = await pageFrame(site);
  const nat = await nativeFrame();
  console.log(`course frame at ${FRAME.width}x${FRAME.height}: page ${page.frame.toFixed(1)} ms (${page.issued.toFixed(1)} ms of it issuing the frame), ` +
              `native offscreen ${nat.toFixed(1)} ms, page/native ${(page.frame / nat).toFixed(2)}`);
} finally {
  site.server.close();
}
