// Saves against the end of the page: for each change (a purchase, a finish, a reward), N trials
// where the tab is closed at once after it and N where the browser is killed 0 to 10 ms after
// the frame that made it; counts what a new start did not read back. Served from build-web/site.
//   node bench/page-audit/save-trials.mjs [N]      (default 50)
import { startSite } from '../../tests/web/harness.mjs';
import { CHANGES, trial } from '../../tests/web/save-trials.mjs';

const n = Number(process.argv[2] || 50);
const { server, url } = await startSite();
try {
  console.log(`saves against the end of the page, ${n} trials each:`);
  for (const change of Object.keys(CHANGES)) {
    for (const end of ['close', 'kill']) {
      let lost = 0;
      const examples = [];
      for (let i = 0; i < n; ++i) {
        const missing = await trial(url, change, end, { delay: end === 'kill' ? (i % 11) : 0 });
        if (Object.keys(missing).length) {
          ++lost;
          if (examples.length < 3) examples.push(JSON.stringify(missing));
        }
      }
      console.log(`  ${change.padEnd(9)} ${end === 'close' ? 'tab closed at once' : 'browser killed 0-10 ms after the frame'}: ` +
                  `${lost} of ${n} lost${examples.length ? ` (read back ${examples.join(', ')})` : ''}`);
    }
  }
} finally {
  server.close();
}
