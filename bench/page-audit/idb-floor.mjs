// What an IndexedDB write costs the browser, and what no page can keep from a browser killed
// while the browser's own transaction is under way.
//
// 1. Cost: on the game's page, in its own open connection, transactions of the saves' real files
//    (the progress store and the ghost store, as a finish writes them), of the progress store
//    alone and of 16 bytes, each with strict and with relaxed durability: how long from the
//    transaction's start to its completion.
// 2. Floor: a bare page (no game, no frames) that opens the same database, writes one record of
//    the finish's size in one transaction, and the whole browser killed 0 to 10 ms after the
//    transaction was handed over; a new browser on the profile reads what was kept. Lost against
//    the kill's delay, for each durability.
//   node bench/page-audit/idb-floor.mjs [COST_TRANSACTIONS] [FLOOR_TRIALS_PER_DELAY] [JOBS]   (40, 10, 4)
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { PHONE, command, launchBrowser, openGame, startSite } from '../../tests/web/harness.mjs';
import { pool, quantile } from './trials.mjs';

const costRuns = Number(process.argv[2] || 40);
const perDelay = Number(process.argv[3] || 10);
const jobs = Number(process.argv[4] || 4);
const viewport = { ...PHONE, deviceScaleFactor: 1 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const clock = () => performance.timeOrigin + performance.now();

// ---- 1. the cost of a transaction, on the game's page
const game = await startSite();
let files;
try {
  const browser = await launchBrowser(viewport);
  try {
    const page = await openGame(browser, game.url, viewport);
    // Level 1 finished by the autopilot: the progress and a best run, as a player's first finish leaves them.
    await command(page, { cmd: 'autopilot', car: 1, level: 1 });
    await page.waitForFunction(() => window.duneEvents.some((e) => e.event === 'autopilot'), { timeout: 120000, polling: 100 });
    await page.waitForFunction(() => Module.duneboltSaves.completed === Module.duneboltSaves.writes && Module.duneboltSaves.writes > 0);
    files = await page.evaluate(() => Object.fromEntries(FS.readdir('/saves').filter((n) => /\.sqlite$/.test(n))
      .map((n) => [n, Array.from(FS.readFile('/saves/' + n))])));
    console.log(`the saves' files: ${Object.entries(files).map(([n, b]) => `${n} ${b.length} bytes`).join(', ')}`);
    const payloads = {
      'both stores (a finish with a new best run)': Object.keys(files),
      'the progress store alone': ['prefs.sqlite'],
      '16 bytes': [],
    };
    const rows = [];
    for (const [what, names] of Object.entries(payloads)) {
      for (const durability of ['strict', 'relaxed']) {
        const took = await page.evaluate(async (names, durability, runs) => {
          const db = Module.duneboltSaves.db, out = [];
          const bodies = names.length ? names.map((n) => FS.readFile('/saves/' + n)) : [new Uint8Array(16)];
          for (let i = 0; i < runs; ++i) {
            out.push(await new Promise((done, fail) => {
              const t = db.transaction(['FILE_DATA'], 'readwrite', { durability });
              const store = t.objectStore('FILE_DATA'), start = performance.now();
              bodies.forEach((b, k) => store.put({ timestamp: new Date(), mode: 33206, contents: b }, `/bench/${k}`));
              t.commit();
              t.oncomplete = () => done(performance.now() - start);
              t.onabort = () => fail(t.error);
            }));
          }
          return out;
        }, names, durability, costRuns);
        rows.push({ what, durability, median: quantile(took, 0.5), p95: quantile(took, 0.95) });
      }
    }
    const tiny = Object.fromEntries(rows.filter((r) => r.what === '16 bytes').map((r) => [r.durability, r.median]));
    console.log(`a transaction from its start to its completion, ${costRuns} each, one after another:`);
    for (const r of rows)
      console.log(`  ${r.what.padEnd(44)} ${r.durability.padEnd(8)} median ${r.median.toFixed(1)} ms, 95th percentile ${r.p95.toFixed(1)} ms` +
                  ` (${(r.median / tiny[r.durability]).toFixed(2)}x 16 bytes)`);
  } finally {
    await browser.close();
  }
} finally {
  game.server.close();
}

// ---- 2. the floor: a bare page's one write against a kill
const bare = mkdtempSync(path.join(tmpdir(), 'dunebolt-bare-page-'));
writeFileSync(path.join(bare, 'index.html'), `<!doctype html><meta charset="utf-8"><title>one write</title><script>
window.opened = new Promise((done, fail) => {
  const r = indexedDB.open('/saves', 21);
  r.onupgradeneeded = () => r.result.createObjectStore('FILE_DATA');
  r.onsuccess = () => done(window.db = r.result);
  r.onerror = () => fail(r.error);
});
// One transaction of the given records; the binding is told as soon as it has been handed over.
window.write = (records, durability, tell) => new Promise((done, fail) => {
  const t = db.transaction(['FILE_DATA'], 'readwrite', { durability });
  const store = t.objectStore('FILE_DATA');
  for (const [key, bytes] of records) store.put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array(bytes) }, key);
  const start = performance.now();
  t.commit();
  if (tell) window.writeBegan(String(performance.timeOrigin + start));
  t.oncomplete = () => done(performance.now() - start);
  t.onabort = () => fail(t.error);
});
window.read = (key) => new Promise((done) => {
  const r = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(key);
  r.onsuccess = () => done(r.result ? Array.from(r.result.contents.slice(0, 8)) : null);
});
</script>`);
const site = await startSite(bare);
try {
  // The finish's write: both files, with their first bytes changed so that each trial's differ.
  const records = Object.entries(files).map(([n, b]) => [`/saves/${n}`, b]);
  const floorTrial = async ({ durability, delay }) => {
    const profile = mkdtempSync(path.join(tmpdir(), 'dunebolt-floor-'));
    try {
      let browser = await launchBrowser(viewport, { profile });
      let page = await browser.newPage();
      await page.goto(site.url);
      await page.evaluate(() => window.opened);
      await page.evaluate((r) => window.write(r, 'strict', false), records);  // what was kept before
      const mark = [delay + 1, 2, 3, 4, 5, 6, 7, 8];
      const cdp = await page.createCDPSession();
      const began = new Promise((done) => cdp.on('Runtime.bindingCalled', (e) => done(Number(e.payload))));
      await cdp.send('Runtime.addBinding', { name: 'writeBegan' });
      const changed = records.map(([k, b]) => [k, [...mark, ...b.slice(8)]]);
      page.evaluate((r, d) => window.write(r, d, true), changed, durability).catch(() => {});
      const start = await began;
      if (clock() < start + delay - 1.5) await sleep(start + delay - 1.5 - clock());
      while (clock() < start + delay);
      const gone = new Promise((r) => browser.process().once('exit', r));
      const after = clock() - start;
      process.kill(-browser.process().pid, 'SIGKILL');
      await gone;
      browser = await launchBrowser(viewport, { profile });
      try {
        page = await browser.newPage();
        await page.goto(site.url);
        await page.evaluate(() => window.opened);
        const read = await page.evaluate((k) => window.read(k), records[0][0]);
        return { durability, after, lost: !read || read[0] !== mark[0] };
      } finally {
        await browser.close();
      }
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  const plan = [];
  for (const durability of ['strict', 'relaxed'])
    for (let i = 0; i < perDelay * 11; ++i) plan.push({ durability, delay: i % 11 });
  const results = await pool(plan, jobs, floorTrial);
  console.log(`a bare page's one write of ${records.reduce((s, [, b]) => s + b.length, 0)} bytes, the browser killed after it was handed over ` +
              `(${perDelay} trials a delay, ${jobs} at a time): lost/trials by the kill's delay in whole ms`);
  for (const durability of ['strict', 'relaxed']) {
    const rows = {};
    for (const r of results.filter((x) => x.durability === durability)) {
      const ms = Math.floor(r.after);
      rows[ms] ||= { trials: 0, lost: 0 };
      rows[ms].trials++;
      if (r.lost) rows[ms].lost++;
    }
    const all = results.filter((x) => x.durability === durability);
    console.log(`  ${durability.padEnd(8)} ${all.filter((r) => r.lost).length} of ${all.length} lost; ` +
                Object.keys(rows).map(Number).sort((a, b) => a - b).map((ms) => `${ms}: ${rows[ms].lost}/${rows[ms].trials}`).join('  '));
  }
} finally {
  site.server.close();
  rmSync(bare, { recursive: true, force: true });
}
