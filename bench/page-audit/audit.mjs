// The page as a player's phone first meets it, served by scripts/serve-web.mjs from the folder a
// deployment copies, in Debian's chromium (WebGL 2 through SwiftShader):
//  - Lighthouse with its mobile preset (its own simulated slow phone and network): the scores,
//    the main-thread blocking and the time to interactive;
//  - a first visit over a throttled "Fast 3G" connection (1.6 Mbit/s down, 750 kbit/s up,
//    562.5 ms round trips): when the page drew the game's first frame and the garage's.
//   node bench/page-audit/audit.mjs [SITE] [--runs N] [--only lighthouse|start]
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import lighthouse from 'lighthouse';
import { launchBrowser, repo, startSite } from '../../tests/web/harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args.splice(i, 2)[1] : fallback;
};
const runs = Number(option('--runs', '3'));
const only = option('--only', '');
const site = path.resolve(args[0] || path.join(repo, 'build-web', 'site'));
const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const FAST_3G = { offline: false, latency: 562.5, downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 };
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const seconds = (ms) => `${(ms / 1000).toFixed(1)} s`;

async function audit(url) {
  const browser = await launchBrowser({ width: 412, height: 823 });
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const { lhr, report } = await lighthouse(url, { port, output: ['html', 'json'], logLevel: 'error' });
    const out = path.join(repo, 'build-web', 'lighthouse.html');
    mkdirSync(path.dirname(out), { recursive: true });
    writeFileSync(out, report[0]);
    writeFileSync(out.replace(/html$/, 'json'), report[1]);
    const score = (c) => Math.round((lhr.categories[c]?.score ?? NaN) * 100);
    const a = (id) => lhr.audits[id]?.numericValue ?? NaN;
    console.log('Lighthouse, mobile preset:');
    console.log(`  performance ${score('performance')}  accessibility ${score('accessibility')}  best practices ${score('best-practices')}` +
                `  SEO ${score('seo')}`);
    console.log(`  total blocking time ${a('total-blocking-time').toFixed(0)} ms  interactive ${seconds(a('interactive'))}` +
                `  first contentful paint ${seconds(a('first-contentful-paint'))}  largest contentful paint ${seconds(a('largest-contentful-paint'))}`);
    const failed = Object.values(lhr.audits).filter((x) => x.score !== null && x.score < 1 &&
      lhr.categories.accessibility.auditRefs.some((r) => r.id === x.id && r.weight > 0));
    for (const x of failed) console.log(`  accessibility: ${x.id}: ${x.title}`);
    console.log(`  report: ${out}`);
  } finally {
    await browser.close();
  }
}

const served = () => [...sockets].reduce((n, s) => n + s.bytesWritten, 0);

// A first visit each time (a fresh context: no cache, no worker, no saves).
async function start(url) {
  const browser = await launchBrowser(PHONE);
  const rows = [];
  try {
    for (let i = 0; i < runs; ++i) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', FAST_3G);
      const sent = served();
      await page.goto(url, { waitUntil: 'load', timeout: 300000 });
      await page.waitForFunction(() => performance.getEntriesByName('dunebolt:scene:SelectCarScene').length > 0,
                                 { timeout: 300000, polling: 200 });
      const marks = await page.evaluate(() => {
        const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? NaN;
        return { frame: at('dunebolt:frame'), garage: at('dunebolt:scene:SelectCarScene') };
      });
      // What the server sent for this visit, the service worker's own fetches included.
      await new Promise((r) => setTimeout(r, 3000));
      rows.push({ ...marks, bytes: served() - sent });
      await context.close();
    }
  } finally {
    await browser.close();
  }
  console.log(`first visit over Fast 3G at ${PHONE.width}x${PHONE.height}, ${runs} runs (navigation = 0):`);
  console.log(`  first frame ${seconds(median(rows.map((r) => r.frame)))}  garage ${seconds(median(rows.map((r) => r.garage)))}` +
              `  fetched ${(median(rows.map((r) => r.bytes)) / 1e6).toFixed(2)} MB`);
}

const { server, url } = await startSite(site);
const sockets = new Set();
server.on('connection', (s) => sockets.add(s));
try {
  if (only !== 'start') await audit(url);
  if (only !== 'lighthouse') await start(url);
} finally {
  server.close();
}
