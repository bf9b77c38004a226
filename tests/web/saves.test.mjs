// Saved progress in the page: a change outlasts the tab closed or the browser killed right after
// it, and two tabs of the game share the saves by taking turns. Screenshots of the other-tab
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

  for (const [change, end] of [['purchase', 'close'], ['purchase', 'kill'], ['reward', 'kill']]) {
    test(`${change}, then the ${end === 'close' ? 'tab closed at once' : 'browser killed as the frame ends'}: kept`, async () => {
      assert.deepEqual((await trial(site.url, change, end)).lost, {}, 'keys that did not read back as written');
    });
  }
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
