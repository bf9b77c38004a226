// The page's start-up on this machine, in headless chromium (WebGL 2 through SwiftShader): from
// navigation to the game's first frame and to the garage's first frame (the page's own
// timeline marks, "dunebolt:*"), a first visit each time (no cache, no worker); the garage's
// own cost apart from the splash's five seconds (from the start of the splash's last frame,
// which loads it, to its first frame drawn). The course frame is bench/web/frames.mjs's.
//   node bench/web/budgets.mjs [RUNS]      (RUNS start-ups, default 5; scripts/bench-web builds the page)
import { launchBrowser, openGame, startSite, waitFor } from '../../tests/web/harness.mjs';

const runs = Number(process.argv[2] || 5);

const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(0)} ms`;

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
                 session: at('dunebolt:session'), frame: at('dunebolt:frame'), garage: at('dunebolt:scene:SelectCarScene'),
                 garageOwn: at('dunebolt:scene:SelectCarScene') - at('dunebolt:load:SelectCarScene') };
      }));
      await context.close();
    }
  } finally {
    await browser.close();
  }
  return rows;
}

const site = await startSite();
try {
  const rows = await startup(site);
  console.log(`start-up, first visits at ${PHONE.width}x${PHONE.height} at ${PHONE.deviceScaleFactor}x (navigation = 0), ${runs} runs:`);
  for (const key of ['wasm', 'data', 'main', 'session', 'frame', 'garage'])
    console.log(`  ${key.padEnd(8)} median ${ms(median(rows.map((r) => r[key])))}  best ${ms(Math.min(...rows.map((r) => r[key])))}`);
  console.log(`  the garage apart from the splash (its load and first frame): median ${ms(median(rows.map((r) => r.garageOwn)))}`);
} finally {
  site.server.close();
}
