// The page's course frame in headless chromium (WebGL 2 through SwiftShader) against the same
// course frame drawn natively through the same OpenGL ES path (--gles, offscreen on llvmpipe),
// measured in one run with the sides interleaved: ROUNDS rounds, each side measured for
// SECONDS / ROUNDS in every round, so that the machine's load falls on all sides alike.
//  - the page's frame is the time between requestAnimationFrame callbacks while the game runs
//    its own loop (median and 95th percentile); the native frame is one console step of one
//    frame, timed from the bench;
//  - at 1280x720: the page's course, the page with nothing to draw ("nothing": no camera, no
//    UI) and the native course;
//  - at a phone's 844x390: the page at pixel ratio 1 and at 3 (the page draws at 2 at most and
//    the 3D view may be drawn smaller, see the view share), each also with nothing drawn, and
//    the native course at 844x390;
//  - where the page's time goes: the busy time per frame of the browser's threads (a trace),
//    and of the page's main thread what the wasm, the WebGL calls and the JavaScript glue take
//    (a sampling profile), each in a segment of its own after the timed rounds.
//   node bench/web/frames.mjs NATIVE_BINARY [SECONDS]      (default 10 s a side)
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { command, launchBrowser, openGame, startSite } from '../../tests/web/harness.mjs';

const native = process.argv[2];
const seconds = Number(process.argv[3] || 10);
if (!native) throw new Error('usage: node bench/web/frames.mjs NATIVE_BINARY [SECONDS]');
const ROUNDS = 5;
const SEGMENT = (seconds * 1000) / ROUNDS;
const SETTLE = 1500;  // after a change of size: the drawing buffer and the view share adapt

// One page for every side: a change of mobile or touch emulation would reload it, so only the
// size and the pixel ratio change.
const DESKTOP = { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
const PHONE1 = { width: 844, height: 390, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
const PHONE3 = { ...PHONE1, deviceScaleFactor: 3 };

// The same course frame for every side: level 1 with car 1, the run started, the car standing
// at the start (a car driven for the whole run would leave the course).
const COURSE = [
  { cmd: 'set', static: 'SelectCarManager.car1Play', value: true },
  { cmd: 'set', static: 'SelectLevelManager.Level1_Play', value: true },
  { cmd: 'load', scene: 'Car1_Level' },
  { cmd: 'step', frames: 60 },
  { cmd: 'call', component: 'CarChange', command: 'GAME_PLAY' },
  { cmd: 'step', frames: 30 },
];
// Nothing to draw: the camera and the HUD off (the frame is cleared and presented).
const EMPTY = [
  { cmd: 'set', name: 'CameraRig', active: false },
  { cmd: 'set', name: 'CourseCanvas', active: false },
];
const SHOWN = [
  { cmd: 'set', name: 'CameraRig', active: true },
  { cmd: 'set', name: 'CourseCanvas', active: true },
];

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => sorted(xs)[Math.floor(xs.length / 2)];
const p95 = (xs) => sorted(xs)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];

// ---------------------------------------------------------------- the page

// The page's frame intervals for `ms` of its own loop.
function rafIntervals(page, ms) {
  return page.evaluate((span) => new Promise((done) => {
    const xs = [];
    let last = 0;
    const end = performance.now() + span;
    const tick = () => {
      const t = performance.now();
      if (last) xs.push(t - last);
      last = t;
      if (t < end) requestAnimationFrame(tick);
      else done(xs);
    };
    requestAnimationFrame(tick);
  }), ms);
}

async function openPage(browser, site) {
  const page = await openGame(browser, site.url, DESKTOP);
  for (const c of COURSE) await command(page, c);
  // The console's frames were issued in one go: the browser draws them before its next frame.
  await rafIntervals(page, 2000);
  return page;
}

async function pageSide(page, viewport, setup) {
  const engine = await command(page, { cmd: 'engine' });
  if (page.viewportNow !== viewport) {
    await page.setViewport(viewport);
    page.viewportNow = viewport;
    // An emulated change of pixel ratio alone tells the page nothing (a real screen's change
    // reaches it through its resolution query, web/device.js): the resize the runtime needs.
    await page.evaluate(() => window.dispatchEvent(new Event('resize')));
  }
  for (const c of setup) await command(page, c);
  await rafIntervals(page, SETTLE);
  const xs = await rafIntervals(page, SEGMENT);
  const after = await command(page, { cmd: 'engine' });
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  if (after.timeScale !== 1 || after.scene !== 'Car1_Level') throw new Error(`the run stopped: ${JSON.stringify(after)} (before: ${JSON.stringify(engine)})`);
  return { xs, share: after.viewShare, canvas };
}

// ---------------------------------------------------------------- native

function openNative(size) {
  const profile = mkdtempSync(path.join(tmpdir(), 'dunebolt-bench-'));  // a save folder of its own
  const child = spawn(native, ['--offscreen', '--gles', '--automation', '--size', `${size.width}x${size.height}`, '--profile', profile],
                      { stdio: ['pipe', 'pipe', 'inherit'] });
  child.on('exit', () => rmSync(profile, { recursive: true, force: true }));
  const lines = createInterface({ input: child.stdout });
  const waiting = [];
  lines.on('line', (l) => {
    const j = JSON.parse(l);
    if (j.event === undefined && waiting.length) waiting.shift()(j);
  });
  const send = (c) => new Promise((done, fail) => {
    waiting.push((j) => (j.ok ? done(j) : fail(new Error(`native: ${JSON.stringify(c)} -> ${JSON.stringify(j)}`))));
    child.stdin.write(JSON.stringify(c) + '\n');
  });
  return { child, send };
}

async function nativeSide(n, ms) {
  const xs = [];
  const end = performance.now() + ms;
  while (performance.now() < end) {
    const t = performance.now();
    await n.send({ cmd: 'step', frames: 1 });
    xs.push(performance.now() - t);
  }
  return { xs };
}

// ---------------------------------------------------------------- where the page's time goes

// Headless chromium draws the browser's own frame at the screen's device pixels and reads it
// back to the CPU at the end of each frame (SwapBuffers on the GPU process's main thread): that
// read waits for the software rasteriser to finish everything queued before it, the page's
// WebGL work and the browser's compositing of the page alike, so the wait is where a costly
// frame shows. (A page set with page.setContent, an about:blank document, is never composited
// there: a WebGL page measured that way holds 60 fps whatever it draws.)
async function threadBusy(page, ms) {
  const file = path.join(tmpdir(), `dunebolt-frame-trace-${process.pid}.json`);
  await page.tracing.start({ path: file, categories: ['toplevel', 'viz'] });
  const xs = await rafIntervals(page, ms);
  await page.tracing.stop();
  const trace = JSON.parse(readFileSync(file, 'utf8'));
  rmSync(file, { force: true });
  const events = trace.traceEvents || trace;
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  const busy = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || !/RunTask$/.test(e.name)) continue;
    const name = (names.get(`${e.pid}:${e.tid}`) || 'other').replace(/\d+$/, '');
    busy.set(name, (busy.get(name) || 0) + e.dur / 1000);
  }
  let swap = 0;
  for (const e of events) if (e.ph === 'X' && e.name === 'SkiaOutputSurfaceImplOnGpu::SwapBuffers') swap += e.dur / 1000;
  const perFrame = (name) => (busy.get(name) || 0) / xs.length;
  return { frame: median(xs), gpu: perFrame('CrGpuMain'), swap: swap / xs.length, main: perFrame('CrRendererMain'),
           compositor: perFrame('Compositor') + perFrame('VizCompositorThread') };
}

// Self time on the page's main thread per frame: the wasm, the WebGL calls it makes (the
// browser's own functions), the JavaScript glue between them (the runtime's functions and the
// crossings from wasm), the rest of the browser's work on that thread, and idle.
async function mainThreadSplit(page, ms) {
  const cdp = await page.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 250 });
  await cdp.send('Profiler.start');
  const xs = await rafIntervals(page, ms);
  const { profile } = await cdp.send('Profiler.stop');
  await cdp.detach();
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const sum = { wasm: 0, webgl: 0, glue: 0, browser: 0, idle: 0 };
  for (let i = 0; i < profile.samples.length; ++i) {
    const { url, functionName } = nodes.get(profile.samples[i]).callFrame;
    const dt = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    let kind;
    if (functionName === '(idle)') kind = 'idle';
    else if (url.includes('.wasm') || url.startsWith('wasm://')) kind = 'wasm';
    else if (url.endsWith('dunebolt.js') || functionName === 'wasm-to-js' || functionName === 'js-to-wasm') kind = 'glue';
    else if (url === '' && /^[a-z][A-Za-z0-9]*$/.test(functionName) && functionName !== 'requestAnimationFrame') kind = 'webgl';
    else kind = 'browser';
    sum[kind] += dt;
  }
  for (const k of Object.keys(sum)) sum[k] /= xs.length;
  return { frame: median(xs), ...sum };
}

// ---------------------------------------------------------------- the run

const site = await startSite();
const browser = await launchBrowser(DESKTOP);
const nativeDesktop = openNative(DESKTOP);
const nativePhone = openNative(PHONE1);
try {
  const page = await openPage(browser, site);
  for (const c of COURSE) {
    await nativeDesktop.send(c);
    await nativePhone.send(c);
  }
  const sides = {
    'page 1280x720': { run: () => pageSide(page, DESKTOP, SHOWN) },
    'page 1280x720, nothing': { run: () => pageSide(page, DESKTOP, EMPTY) },
    'native --gles 1280x720': { run: () => nativeSide(nativeDesktop, SEGMENT) },
    'page 844x390 at 1x': { run: () => pageSide(page, PHONE1, SHOWN) },
    'page 844x390 at 1x, nothing': { run: () => pageSide(page, PHONE1, EMPTY) },
    'page 844x390 at 3x': { run: () => pageSide(page, PHONE3, SHOWN) },
    'page 844x390 at 3x, nothing': { run: () => pageSide(page, PHONE3, EMPTY) },
    'native --gles 844x390': { run: () => nativeSide(nativePhone, SEGMENT) },
  };
  for (const side of Object.values(sides)) side.xs = [];
  for (let round = 0; round < ROUNDS; ++round) {
    for (const [name, side] of Object.entries(sides)) {
      process.stderr.write(`frames: round ${round + 1}/${ROUNDS}, ${name}\n`);
      const r = await side.run();
      side.xs.push(...r.xs);
      if (r.share !== undefined) {
        side.share = r.share;
        side.canvas = r.canvas;
      }
    }
  }
  const stat = (name) => ({ median: median(sides[name].xs), p95: p95(sides[name].xs) });
  console.log(`course frame (level 1, car 1, chase camera), ${seconds} s a side in ${ROUNDS} interleaved rounds, ms:`);
  console.log(`  ${'side'.padEnd(30)} ${'median'.padStart(7)} ${'p95'.padStart(7)} ${'frames'.padStart(7)}  drawing buffer, 3D view share`);
  for (const [name, side] of Object.entries(sides)) {
    const s = stat(name);
    const extra = side.canvas ? `  ${side.canvas.join('x')}, ${side.share}` : '';
    console.log(`  ${name.padEnd(30)} ${s.median.toFixed(1).padStart(7)} ${s.p95.toFixed(1).padStart(7)} ${String(side.xs.length).padStart(7)}${extra}`);
  }
  const ratio = (a, b, key = 'median') => (stat(a)[key] / stat(b)[key]).toFixed(2);
  console.log('ratios (median, p95):');
  console.log(`  page / native at 1280x720:          ${ratio('page 1280x720', 'native --gles 1280x720')}, ${ratio('page 1280x720', 'native --gles 1280x720', 'p95')}`);
  console.log(`  page course / page nothing drawn:   ${ratio('page 1280x720', 'page 1280x720, nothing')}, ${ratio('page 1280x720', 'page 1280x720, nothing', 'p95')}`);
  console.log(`  page at 3x / page at 1x (844x390):  ${ratio('page 844x390 at 3x', 'page 844x390 at 1x')}, ${ratio('page 844x390 at 3x', 'page 844x390 at 1x', 'p95')}  (goal: at most 1.3)`);
  console.log(`  page at 1x / native at 844x390:     ${ratio('page 844x390 at 1x', 'native --gles 844x390')}, ${ratio('page 844x390 at 1x', 'native --gles 844x390', 'p95')}`);
  const extra = (a, b) => (stat(a).median - stat(b).median).toFixed(1);
  console.log(`  3x over 1x, ms (median): the course ${extra('page 844x390 at 3x', 'page 844x390 at 1x')}, ` +
              `nothing drawn ${extra('page 844x390 at 3x, nothing', 'page 844x390 at 1x, nothing')} (what the larger page costs a frame with no scene in it)`);

  console.log('the browser\'s frame read back on the GPU process (waiting for the rasteriser), ms a frame (a trace):');
  for (const [name, viewport, setup] of [['844x390 at 1x', PHONE1, SHOWN], ['844x390 at 1x, nothing', PHONE1, EMPTY],
                                         ['844x390 at 3x', PHONE3, SHOWN], ['844x390 at 3x, nothing', PHONE3, EMPTY]]) {
    await pageSide(page, viewport, setup);
    const b = await threadBusy(page, 3000);
    console.log(`  ${name.padEnd(28)} frame ${b.frame.toFixed(1).padStart(6)}, GPU process main thread ${b.gpu.toFixed(1).padStart(6)}, of it the read-back ${b.swap.toFixed(1).padStart(6)}`);
  }

  await pageSide(page, DESKTOP, SHOWN);
  const busy = await threadBusy(page, 3000);
  const split = await mainThreadSplit(page, 3000);
  const f = (x) => x.toFixed(2).padStart(6);
  console.log('where the page spends a 1280x720 course frame, ms a frame (threads from a trace, the main thread from a sampling profile; each segment slowed somewhat by its own recording):');
  console.log(`  frame (median, traced)                       ${f(busy.frame)}`);
  console.log(`  GPU process main thread: the WebGL layer     ${f(busy.gpu)}  (command decoding, ANGLE, SwiftShader's rasterising)`);
  console.log(`    of it the browser's frame read back         ${f(busy.swap)}  (waiting for the rasteriser to finish the frame)`);
  console.log(`  compositor threads                           ${f(busy.compositor)}`);
  console.log(`  page main thread, busy                       ${f(busy.main)}`);
  console.log(`  of the main thread (profiled, frame ${split.frame.toFixed(1)} ms):`);
  console.log(`    wasm (the game: logic, physics, the renderer's own work)  ${f(split.wasm)}`);
  console.log(`    WebGL calls (the browser's client side)                   ${f(split.webgl)}`);
  console.log(`    JavaScript glue (the runtime's GL and SDL functions)      ${f(split.glue)}`);
  console.log(`    other browser work on the thread                          ${f(split.browser)}`);
  console.log(`    idle (waiting for the next frame)                         ${f(split.idle)}`);
} finally {
  nativeDesktop.child.stdin.end();
  nativePhone.child.stdin.end();
  await browser.close();
  site.server.close();
}
