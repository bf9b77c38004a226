// Saves against the end of the page: for each change (a purchase, a finish, a reward), N trials
// where the tab is closed at once after it and N where the browser is killed 0 to 10 ms after
// the frame that made it started writing it; counts what a new start did not read back, and
// how long a write took to complete in the pages of the run. Served from build-web/site.
//   node bench/page-audit/save-trials.mjs [N]      (default 50)
import { startSite } from '../../tests/web/harness.mjs';
import { CHANGES, trial } from '../../tests/web/save-trials.mjs';

const n = Number(process.argv[2] || 50);
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(q * xs.length))];
const { server, url } = await startSite();
const took = [];
try {
  console.log(`saves against the end of the page, ${n} trials each:`);
  for (const change of Object.keys(CHANGES)) {
    for (const end of ['close', 'kill']) {
      const lost = [];
      for (let i = 0; i < n; ++i) {
        const t = await trial(url, change, end, { delay: end === 'kill' ? (i % 11) : 0 });
        took.push(...t.took);
        if (Object.keys(t.lost).length) lost.push(`${JSON.stringify(t.lost)}${t.after === null ? '' : ` killed ${t.after.toFixed(1)} ms after the write began`}`);
      }
      console.log(`  ${change.padEnd(9)} ${end === 'close' ? 'tab closed at once' : 'browser killed 0-10 ms after the write began'}: ` +
                  `${lost.length} of ${n} lost${lost.length ? `: ${lost.slice(0, 4).join('; ')}` : ''}`);
    }
  }
  console.log(`  a write took ${quantile(took, 0.5).toFixed(1)} ms to complete (median), ${quantile(took, 0.95).toFixed(1)} ms ` +
              `(95th percentile), ${Math.max(...took).toFixed(1)} ms at most, over ${took.length} writes`);
} finally {
  server.close();
}
