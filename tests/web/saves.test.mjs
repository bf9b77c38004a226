// Saved progress in the page: a change outlasts the tab closed at once or the browser killed as
// soon as its write completed, a finish's progress is written ahead of its best run, and two tabs
// of the game share the saves by taking turns. Screenshots of the other-tab
// notice land in build-web/test-shots/.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { PHONE, command, gameFrames, openGame, shotPath, startSite, tap, waitFor, waitForGame, withPageAndBrowser } from './harness.mjs';
import { settled, trial } from './save-trials.mjs';

mkdirSync(shotPath(''), { recursive: true });

describe('a change and then the end of the page', () => {
  let site;
  before(async () => { site = await startSite(); });
  after(() => site?.server.close());

  // A purchase pressed between frames and the tab closed before any frame: the page's hiding
  // commits it and writes it. The others are made in the game's frames (the finish by the
  // autopilot, the reward on the video card) and the browser killed once the page's writes have
  // completed: complete means kept.
  for (const [change, end] of [['purchase', 'close'], ['purchase', 'kill'], ['finish', 'kill'], ['reward', 'kill']]) {
    test(`${change}, then the ${end === 'close' ? 'tab closed at once' : 'browser killed as soon as its write completed'}: kept`, async () => {
      assert.deepEqual((await trial(site.url, change, end, { delay: end === 'kill' ? 'written' : 0 })).lost, {},
                       'what did not read back as written');
    });
  }
});

describe('a finish with a new best run', () => {
  let site, browser;
  withPageAndBrowser(PHONE, (s, b) => { site = s; browser = b; });

  test('its progress goes to IndexedDB in a transaction of its own, before the ghost store', async () => {
    // Each read-write transaction of the page: the paths it puts, in the order they were made.
    const page = await openGame(browser, site.url, PHONE, { beforeLoad: (p) => p.evaluateOnNewDocument(() => {
      window.duneTransactions = [];
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (stores, mode, options) {
        const made = transaction.call(this, stores, mode, options);
        if (mode !== 'readwrite') return made;
        const paths = [];
        window.duneTransactions.push(paths);
        const objectStore = made.objectStore;
        made.objectStore = function (name) {
          const store = objectStore.call(this, name), put = store.put;
          store.put = function (value, key) {
            paths.push(key);
            return put.call(this, value, key);
          };
          return store;
        };
        return made;
      };
    }) });
    await command(page, { cmd: 'prefs.set', key: 'TotalCoins', value: 700 });
    await settled(page);
    const from = await page.evaluate(() => window.duneTransactions.length);
    await command(page, { cmd: 'autopilot', car: 1, level: 1 });
    await waitFor(page, 'the autopilot\'s finish', () => page.evaluate(() => window.duneEvents.some((e) => e.event === 'autopilot')), 120000);
    await gameFrames(page, 2);
    await settled(page);
    const made = (await page.evaluate(() => window.duneTransactions)).slice(from);
    const progress = made.findIndex((paths) => paths.includes('/saves/prefs.sqlite'));
    const ghosts = made.findIndex((paths) => paths.includes('/saves/ghosts.sqlite'));
    assert.ok(progress >= 0 && ghosts >= 0, `the finish's writes: ${JSON.stringify(made)}`);
    assert.deepEqual(made[progress], ['/saves/prefs.sqlite'], 'the progress shared its transaction');
    assert.ok(progress < ghosts, `the ghost store went first: ${JSON.stringify(made)}`);
    assert.equal((await command(page, { cmd: 'prefs.get', key: 'Level2Unlock' })).value, 1);
    assert.deepEqual(page.errors, [], 'the page logged errors');
    await page.close();
  });
});

describe('two tabs of the game', () => {
  let site, browser;
  withPageAndBrowser(PHONE, (s, b) => { site = s; browser = b; });

  const cover = (page) => page.evaluate(() => {
    const c = document.getElementById('other-tab');
    return c.hidden ? null : c.querySelector('.message').textContent;
  });
  const playHere = async (page) => {
    const box = await (await page.$('#other-tab button')).boundingBox();
    await tap(page, { x: box.x + box.width / 2, y: box.y + box.height / 2 });
  };

  test('the second tab waits with a notice, takes the saves over on a tap, and the first stops', async () => {
    const first = await openGame(browser, site.url, PHONE);
    await command(first, { cmd: 'prefs.set', key: 'TotalCoins', value: 300 });
    await settled(first);

    const second = await browser.newPage();
    second.errors = [];
    second.on('console', (m) => { if (m.type() === 'error') second.errors.push(m.text()); });
    await second.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
    await second.goto(site.url, { waitUntil: 'load' });
    await waitFor(second, 'the other-tab notice', () => cover(second));
    assert.equal(await cover(second), 'Dunebolt is open in another tab.');
    await second.screenshot({ path: shotPath('phone-other-tab.png') });
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal(await second.evaluate(() => !!Module.calledRun), false, 'the second tab started the game while the first held the saves');

    // The first tab's last change is what the second one starts with.
    await command(first, { cmd: 'prefs.set', key: 'TotalCoins', value: 450 });
    await playHere(second);
    await waitForGame(second);
    assert.equal((await command(second, { cmd: 'prefs.get', key: 'TotalCoins' })).value, 450);
    await waitFor(first, 'the first tab\'s notice', () => cover(first));
    assert.match(await cover(first), /now open in another tab/);
    await first.screenshot({ path: shotPath('phone-other-tab-taken.png') });

    // The first tab writes no more: what the second one saves is what stays.
    await command(second, { cmd: 'prefs.set', key: 'TotalCoins', value: 600 });
    await settled(second);
    await first.evaluate(() => Module.duneboltSaves.flush());
    const writes = await first.evaluate(() => Module.duneboltSaves.writes);
    await command(first, { cmd: 'prefs.set', key: 'TotalCoins', value: 5 });
    assert.equal(await first.evaluate(() => Module.duneboltSaves.writes), writes, 'the tab that lost the saves wrote them');
    await gameFrames(second, 2);
    await second.reload({ waitUntil: 'load' });
    await waitForGame(second);
    assert.equal((await command(second, { cmd: 'prefs.get', key: 'TotalCoins' })).value, 600);
    assert.deepEqual([...first.errors, ...second.errors], [], 'the pages logged errors');
    await first.close();
    await second.close();
  });
});
