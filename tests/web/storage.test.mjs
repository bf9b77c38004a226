// Where the page keeps the game: the service worker's copy starts it with no network at all, and
// a browser that will not keep the saves gets one calm notice while the game plays on.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { PHONE, TABLET, centreOf, command, gameFrames, openGame, reach, shotPath, skipVideo, tap, waitFor, waitForGame, withPageAndBrowser } from './harness.mjs';

mkdirSync(shotPath(''), { recursive: true });
const NO_STORAGE = 'This browser keeps no saved progress for this page (private browsing or no storage space). Playing on without saving.';

describe('the offline copy', () => {
  let site, browser;
  withPageAndBrowser(TABLET, (s, b) => { site = s; browser = b; });

  test('once the page has been opened, it starts again with the network gone; its first visit fetched each file once', async () => {
    const fetched = {};
    site.server.on('request', (req) => {
      const name = new URL(req.url, 'http://page').pathname;
      fetched[name] = (fetched[name] || 0) + 1;
    });
    const page = await openGame(browser, site.url, TABLET);
    await waitFor(page, 'the service worker to control the page and hold every file', () => page.evaluate(async () => {
      if (!navigator.serviceWorker.controller) return false;
      const names = await caches.keys();
      const cache = names.find((n) => n.startsWith('dunebolt-'));
      if (!cache) return false;
      const kept = (await (await caches.open(cache)).keys()).map((r) => new URL(r.url).pathname);
      return ['/', '/loader.js', '/audio-worklet.js', '/dunebolt.js', '/dunebolt.wasm', '/dunebolt.data'].every((p) => kept.includes(p));
    }), 60000);
    // The worker kept what the page had fetched: the game's code and data came over the network once.
    assert.deepEqual([fetched['/dunebolt.wasm'], fetched['/dunebolt.data']], [1, 1], JSON.stringify(fetched));
    // No server, and the browser told it is offline: only the worker's copy is left.
    site.server.closeAllConnections();
    await new Promise((done) => site.server.close(done));
    site = null;
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await waitForGame(page);
    await reach(page, 'SelectCarScene');
    assert.deepEqual(page.errors, [], 'the page logged errors');
  });
});

// Storage refused in the ways browsers refuse it: no IndexedDB at all (some private modes and
// embedded browsers), a private window where opening a database throws, and a quota of one byte
// (every write fails: a quota of 0 stands for none set).
const refusals = [
  ['no IndexedDB at all', (page) => page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
  })],
  ['IndexedDB throws on open', (page) => page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = () => { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
  })],
  ['the quota is full', async (page, url) => {
    const cdp = await page.createCDPSession();
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(url).origin, quotaSize: 1 });
  }],
];

describe('a browser that refuses storage', () => {
  let site, browser;
  withPageAndBrowser(PHONE, (s, b) => { site = s; browser = b; });

  for (const [how, refuse] of refusals) {
    test(`${how}: one calm notice, and the game plays on`, async () => {
      const context = await browser.createBrowserContext();  // storage of its own
      try {
        const page = await openGame(context, site.url, PHONE, { beforeLoad: (p) => refuse(p, site.url) });
        const notices = async () => (await command(page, { cmd: 'toasts' })).toasts.filter((t) => t.text === NO_STORAGE);
        // Something to save: the refusal shows by the first commit at the latest.
        await command(page, { cmd: 'prefs.set', key: 'TotalCoins', value: 120 });
        await waitFor(page, 'the notice', async () => (await notices()).length > 0, 60000);
        await page.screenshot({ path: shotPath(`phone-no-storage-${refusals.findIndex(([h]) => h === how)}.png`) });
        // More commits while the notice is up: it is not shown again.
        for (const value of [130, 140]) {
          await command(page, { cmd: 'prefs.set', key: 'TotalCoins', value });
          await gameFrames(page, 2);
        }
        assert.equal((await notices()).length, 1, 'the notice is shown once');
        assert.equal((await command(page, { cmd: 'prefs.get', key: 'TotalCoins' })).value, 140, 'progress holds for this visit');
        await reach(page, 'SelectCarScene');
        await skipVideo(page);
        await tap(page, await centreOf(page, { name: 'Canvas/Play' }));
        await reach(page, 'SelectLevel');
        assert.deepEqual(page.errors, [], 'the page logged errors');
      } finally {
        await context.close();
      }
    });
  }
});
