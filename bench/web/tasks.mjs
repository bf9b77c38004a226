// The page's main-thread tasks from navigation until the garage has played a few seconds, in
// headless chromium (WebGL 2 through SwiftShader), a first visit each time: every task of 12 ms
// or more (what counts as blocking once Lighthouse's mobile preset slows the processor four
// times), the longest first, each with the game's own timeline entries inside it
// ("dunebolt:start:*" steps, "dunebolt:load:*" scene loads, ...), which say what it was.
//   node bench/web/tasks.mjs [RUNS] [SECONDS]   (default 3 first visits, 4 s after the garage)
import { launchBrowser, openGame, startSite, waitFor } from '../../tests/web/harness.mjs';

const runs = Number(process.argv[2] || 3);
const after = Number(process.argv[3] || 4);
const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const SLOWDOWN = 4;  // Lighthouse's mobile preset
const BLOCKING = 50;  // ms past which a task blocks, after the slowdown
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The tasks of the page's main thread (ms from navigation) and the game's timeline entries.
// `mainAt`: when the page marked "dunebolt:main" (ms from navigation), which places the trace's
// clock; the thread that marked it is the page's main thread.
function readTrace(events, mainAt) {
  const main = events.find((e) => e.name === 'dunebolt:main');
  if (!main) throw new Error('the trace has no "dunebolt:main" mark');
  const zero = main.ts - mainAt * 1000;
  const at = (ts) => (ts - zero) / 1000;
  const tasks = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.dur &&
                                     (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask'))
    .map((e) => ({ start: at(e.ts), ms: e.dur / 1000, inside: [] }));
  // performance.measure() entries are async begin/end pairs; marks are instants.
  const open = new Map();
  const entries = [];
  for (const e of events) {
    if (e.pid !== main.pid || !e.cat?.includes('blink.user_timing') || !e.name.startsWith('dunebolt:')) continue;
    if (e.ph === 'b') open.set(e.name + e.id2?.local + e.id, e);
    else if (e.ph === 'e') {
      const b = open.get(e.name + e.id2?.local + e.id);
      if (b) entries.push({ name: e.name.slice(9), start: at(b.ts), ms: (e.ts - b.ts) / 1000 });
    } else if (e.ph === 'R' || e.ph === 'I' || e.ph === 'n') entries.push({ name: e.name.slice(9), start: at(e.ts), ms: 0 });
  }
  for (const t of tasks)
    for (const x of entries)
      if (x.start >= t.start - 0.01 && x.start + x.ms <= t.start + t.ms + 0.01) t.inside.push(x);
  return { tasks, entries };
}

async function visit(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
    await page.tracing.start({ categories: ['devtools.timeline', 'blink.user_timing', 'toplevel', 'loading'] });
    await page.goto(url, { waitUntil: 'load' });
    await waitFor(page, 'the garage', () => page.evaluate(() => performance.getEntriesByName('dunebolt:scene:SelectCarScene').length > 0),
                  120000);
    const garage = await page.evaluate(() => performance.getEntriesByName('dunebolt:scene:SelectCarScene')[0].startTime);
    const mainAt = await page.evaluate(() => performance.getEntriesByName('dunebolt:main')[0].startTime);
    await new Promise((r) => setTimeout(r, after * 1000));
    const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8'));
    return { ...readTrace(trace.traceEvents, mainAt), garage };
  } finally {
    await context.close();
  }
}

const site = await startSite();
const browser = await launchBrowser(PHONE);
try {
  const rows = [];
  for (let i = 0; i < runs; ++i) rows.push(await visit(browser, site.url));
  const blocking = (r) => r.tasks.filter((t) => t.start <= r.garage + after * 1000)
    .reduce((sum, t) => sum + Math.max(0, t.ms * SLOWDOWN - BLOCKING), 0);
  console.log(`main-thread tasks of a first visit at ${PHONE.width}x${PHONE.height}, navigation to ${after} s after the garage, ${runs} runs:`);
  console.log(`  blocking at ${SLOWDOWN}x slower (sum of each task's time past ${BLOCKING} ms): median ${median(rows.map(blocking)).toFixed(0)} ms`);
  console.log(`  tasks of 12 ms or more: median ${median(rows.map((r) => r.tasks.filter((t) => t.ms >= 12).length))};` +
              ` longest: median ${median(rows.map((r) => Math.max(...r.tasks.map((t) => t.ms)))).toFixed(0)} ms`);
  const r = rows[Math.floor(rows.length / 2)];
  console.log(`  run ${Math.floor(rows.length / 2) + 1}, garage drawn at ${r.garage.toFixed(0)} ms; its tasks of 12 ms or more, longest first:`);
  for (const t of [...r.tasks].filter((x) => x.ms >= 12).sort((a, b) => b.ms - a.ms).slice(0, 20)) {
    const what = t.inside.filter((x) => x.ms >= 1 || x.name.startsWith('load:') || x.name === 'frame')
      .map((x) => (x.ms ? `${x.name} ${x.ms.toFixed(0)}` : x.name)).join(', ');
    console.log(`    ${t.ms.toFixed(0).padStart(5)} ms at ${t.start.toFixed(0).padStart(6)} ms  ${what}`);
  }
} finally {
  await browser.close();
  site.server.close();
}
