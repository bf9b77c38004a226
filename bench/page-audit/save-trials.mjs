// Saves against the end of the page: for each change (a purchase in the garage, a level's finish
// driven by the autopilot, a rewarded video watched to its end on the card), N trials where the
// tab is closed at once after it and N where the browser is killed 0 to 10 ms after the frame
// that made it started writing it; counts what a new start did not read back, by the kill's
// delay, and how long a write took to complete in the pages of the run. Served from
// build-web/site (or SITE=DIR).
//   node bench/page-audit/save-trials.mjs [N] [CHANGES] [ENDS] [JOBS]
//     N        trials of each change and end (50)
//     CHANGES  purchase,finish,reward (all)
//     ENDS     close,kill (both)
//     JOBS     trials run at once, each in browsers of its own (1)
//   DURABILITY=strict,relaxed runs every trial with each IndexedDB durability in turn (else the page's own).
import { PHONE, startSite } from '../../tests/web/harness.mjs';
import { CHANGES, trial } from '../../tests/web/save-trials.mjs';
import { pool, quantile } from './trials.mjs';

const n = Number(process.argv[2] || 50);
const changes = (process.argv[3] || Object.keys(CHANGES).join(',')).split(',');
const ends = (process.argv[4] || 'close,kill').split(',');
const jobs = Number(process.argv[5] || 1);
// DURABILITY=strict,relaxed: each trial with each, interleaved (the page's own when unset).
const durabilities = process.env.DURABILITY ? process.env.DURABILITY.split(',') : [undefined];
// A phone's screen at one device pixel a CSS pixel: what is drawn does not matter here, and
// drawing a third as many pixels each way leaves the machine's cores to the browsers' storage.
const viewport = { ...PHONE, deviceScaleFactor: 1 };

// The trials that lost the finish's best run and nothing else (it is written in the commit after
// the finish's own).
const alone = (lost) => lost.filter((r) => Object.keys(r.lost).join() === 'bestRun');

const { server, url } = await startSite(process.env.SITE || undefined);
const took = [];
try {
  console.log(`saves against the end of the page, ${n} trials each, ${jobs} at a time:`);
  const plan = [];
  for (const change of changes)
    for (const end of ends)
      for (let i = 0; i < n; ++i)
        for (const durability of durabilities) plan.push({ change, end, delay: end === 'kill' ? i % 11 : 0, durability });
  const results = await pool(plan, jobs, async (p) => {
    for (let attempt = 0; ; ++attempt) {
      try {
        const result = { ...p, ...(await trial(url, p.change, p.end, { delay: p.delay, viewport, durability: p.durability })) };
        console.error(JSON.stringify(result));  // each trial as it ends, for a run cut short
        return result;
      } catch (e) {
        console.error(`  ${p.change} ${p.end}: ${e.message || e}`);
        if (attempt === 2) return { ...p, error: String(e.message || e) };
      }
    }
  });
  for (const change of changes) {
    for (const end of ends) for (const durability of durabilities) {
      const mine = results.filter((r) => r.change === change && r.end === end && r.durability === durability);
      const failed = mine.filter((r) => r.error);
      const ran = mine.filter((r) => !r.error);
      ran.forEach((r) => took.push(...r.took));
      const lost = ran.filter((r) => Object.keys(r.lost).length);
      console.log(`  ${change.padEnd(9)}${durability ? ` ${durability} durability,` : ''} ` +
                  `${end === 'close' ? 'tab closed at once' : 'browser killed 0-10 ms after the write began'}: ` +
                  `${lost.length} of ${ran.length} lost` +
                  (alone(lost).length ? ` (${alone(lost).length} of them the best run alone, the progress kept)` : '') +
                  (lost.length ? `: ${lost.slice(0, 3).map((r) => JSON.stringify(r.lost)).join('; ')}` : '') +
                  (failed.length ? ` (${failed.length} trial(s) could not run: ${failed[0].error})` : ''));
      if (end !== 'kill' || !ran.length) continue;
      // Lost against when the kill came, in whole milliseconds after the write began.
      const rows = {};
      for (const r of ran) {
        const ms = Math.floor(r.after);
        rows[ms] ||= { trials: 0, lost: 0 };
        rows[ms].trials++;
        if (Object.keys(r.lost).length) rows[ms].lost++;
      }
      console.log(`    killed at (ms after the write began): ${Object.keys(rows).map(Number).sort((a, b) => a - b)
        .map((ms) => `${ms}: ${rows[ms].lost}/${rows[ms].trials}`).join('  ')}`);
    }
  }
  if (took.length)
    console.log(`  a write took ${quantile(took, 0.5).toFixed(1)} ms to complete (median), ${quantile(took, 0.95).toFixed(1)} ms ` +
                `(95th percentile), ${Math.max(...took).toFixed(1)} ms at most, over ${took.length} writes`);
} finally {
  server.close();
}
