import { command, launchBrowser, openGame, startSite } from './harness.mjs';
const FRAME = { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
const site = await startSite();
const browser = await launchBrowser(FRAME);
const COURSE = [
  { cmd: 'set', static: 'SelectCarManager.car1Play', value: true },
  { cmd: 'set', static: 'SelectLevelManager.Level1_Play', value: true },
  { cmd: 'load', scene: 'Car1_Level' }, { cmd: 'step', frames: 60 },
  { cmd: 'call', component: 'CarChange', command: 'GAME_PLAY' }, { cmd: 'hold', name: 'Gas', down: true }, { cmd: 'step', frames: 60 }];
try {
  const page = await openGame(browser, site.url, FRAME);
  for (const c of COURSE) await command(page, c);
  await page.evaluate(() => new Promise((d) => { let n = 30; const f = () => (--n ? requestAnimationFrame(f) : d()); requestAnimationFrame(f); }));
  const cdp = await page.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  if (!process.env.NOPROF) await cdp.send('Profiler.start');
  console.log(await page.evaluate(() => [document.visibilityState, performance.now()]), (await command(page,{cmd:"engine"})));
  const xs = await page.evaluate(() => new Promise((done) => {
    const xs = []; let last = 0; const end = performance.now() + 3000; const t0 = performance.now(); window.firstAt = null;
    const f = (t) => { t = performance.now(); if (window.firstAt === null) window.firstAt = t - t0; if (last) xs.push(t - last); last = t; if (t < end) requestAnimationFrame(f); else done(xs); };
    requestAnimationFrame(f);
  }));
  console.log('first rAF after', await page.evaluate(() => window.firstAt));
  if (process.env.NOPROF) process.exit(0);
  const { profile } = await cdp.send('Profiler.stop');
  xs.sort((a, b) => a - b);
  console.log('frames', xs.length, 'median', xs[xs.length >> 1].toFixed(2));
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  const dts = profile.timeDeltas;
  for (let i = 0; i < profile.samples.length; ++i) {
    const n = byId.get(profile.samples[i]);
    const cf = n.callFrame;
    const key = cf.url.includes('.wasm') || cf.url.startsWith('wasm') ? 'wasm' : cf.url.endsWith('dunebolt.js') ? 'js:' + cf.functionName : cf.functionName || '(anon)';
    self.set(key, (self.get(key) || 0) + (dts[i] || 0) / 1000);
  }
  const rows = [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 25);
  for (const [k, v] of rows) console.log(k.padEnd(40), (v / xs.length).toFixed(3), 'ms/frame');
} finally { await browser.close(); site.server.close(); }
