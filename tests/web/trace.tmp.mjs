import { command, launchBrowser, openGame, startSite } from './harness.mjs';
import { readFileSync } from 'node:fs';
const FRAME = { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
const site = await startSite();
const browser = await launchBrowser(FRAME);
const COURSE = [
  { cmd: 'set', static: 'SelectCarManager.car1Play', value: true },
  { cmd: 'set', static: 'SelectLevelManager.Level1_Play', value: true },
  { cmd: 'load', scene: 'Car1_Level' }, { cmd: 'step', frames: 60 },
  { cmd: 'call', component: 'CarChange', command: 'GAME_PLAY' }];
try {
  const page = await openGame(browser, site.url, FRAME);
  for (const c of COURSE) await command(page, c);
  const frames = (ms) => page.evaluate((ms) => new Promise((done) => {
    const xs = []; let last = 0; const end = performance.now() + ms;
    const f = (t) => { t = performance.now(); if (last) xs.push(t - last); last = t; if (t < end) requestAnimationFrame(f); else done(xs); };
    requestAnimationFrame(f);
  }), ms);
  await frames(2000);
  const plain = await frames(3000);
  await page.tracing.start({ path: '/tmp/wf/trace.json', categories: ['toplevel', 'gpu', 'viz', 'devtools.timeline', 'cc'] });
  const xs = await frames(3000);
  await page.tracing.stop();
  const med = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];
  console.log('plain', plain.length, med(plain).toFixed(1), 'traced', xs.length, med(xs).toFixed(1));
  const t = JSON.parse(readFileSync('/tmp/wf/trace.json', 'utf8'));
  const ev = t.traceEvents || t;
  const names = new Map();
  for (const e of ev) if (e.ph === 'M' && e.name === 'thread_name') names.set(e.pid + ':' + e.tid, e.args.name);
  const busy = new Map();
  // top-level: ThreadControllerImpl::RunTask / RunTask events in 'toplevel'
  for (const e of ev) if (e.ph === 'X' && (e.name === 'ThreadControllerImpl::RunTask' || e.name === 'RunTask' || e.name === 'ThreadPool_RunTask')) {
    const k = names.get(e.pid + ':' + e.tid) || (e.pid + ':' + e.tid);
    busy.set(k, (busy.get(k) || 0) + e.dur / 1000);
  }
  for (const [k, v] of [...busy.entries()].sort((a, b) => b[1] - a[1]).slice(0, 12)) console.log(k.padEnd(30), (v / xs.length).toFixed(2), 'ms/frame');
} finally { await browser.close(); site.server.close(); }
