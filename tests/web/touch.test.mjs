// A phone player's hands on the page at 844x390: panels closed with their ✕ and with the
// browser's own Back, the level strip swiped and tapped, and two thumbs that slide between
// the pedals and the steering buttons. Real touches through the DevTools protocol, with a
// person's timing (taps of a few frames, slides over a tenth of a second or more).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import {
  PHONE, centreOf, command, launchBrowser, openGame, pageFrames, reach, scene, shotPath, skipVideo, startSite, tap, waitFor,
} from './harness.mjs';

mkdirSync(shotPath(''), { recursive: true });

const field = async (page, component, name) => (await command(page, { cmd: 'get', component, field: name })).value;
const flag = async (page, name) => (await command(page, { cmd: 'get', static: name })).value;
const shown = async (page, name) => (await command(page, { cmd: 'object', name })).activeInHierarchy;
const held = async (page, ref) => (await command(page, { cmd: 'object', ref })).held;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Until the control is (or is no longer) held: the game takes the touches in its next frames.
const becomes = (page, what, ref, value) => waitFor(page, what, async () => (await held(page, ref)) === value, 20000);

async function history(page) {
  const cdp = await page.createCDPSession();
  const h = await cdp.send('Page.getNavigationHistory');
  await cdp.detach();
  return h;
}
// The browser's own Back button: one entry back in the tab's history.
async function systemBack(page) {
  const { currentIndex, entries } = await history(page);
  assert.ok(currentIndex > 0, 'Back would leave the page');
  const cdp = await page.createCDPSession();
  await cdp.send('Page.navigateToHistoryEntry', { entryId: entries[currentIndex - 1].id });
  await cdp.detach();
  await pageFrames(page, 6);
}

// Fingers that stay down and move: each finger is a point; every call sends them all.
class Fingers {
  constructor(cdp) { this.cdp = cdp; this.points = new Map(); }
  list() { return [...this.points].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 })); }
  async down(id, p) {
    this.points.set(id, p);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.list() });
  }
  // Slides finger `id` to `to` in `steps` moves a frame apart (about 16 ms each).
  async slide(id, to, steps = 8) {
    const from = this.points.get(id);
    for (let i = 1; i <= steps; ++i) {
      this.points.set(id, { x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps });
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.list() });
      await sleep(16);
    }
  }
  async up(id) {
    this.points.delete(id);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: this.list() });
  }
}

// The level the strip rests on, once it has stopped moving (its buttons' places unchanged over
// a few of the game's frames: a loaded machine may draw only a few a second).
async function settled(page) {
  let last = null;
  await waitFor(page, 'the level strip to settle', async () => {
    await pageFrames(page, 4);
    const flags = [];
    for (let n = 1; n <= 20; ++n) if (await flag(page, `SelectLevelManager.Level${n}_Play`)) flags.push(n);
    const rect = flags.length === 1
      ? (await command(page, { cmd: 'object', ref: `SelectLevelManager.Level${flags[0]}_Button` })).rect : null;
    const now = JSON.stringify([flags, rect]);
    const same = now === last;
    last = now;
    return same && flags.length === 1;
  });
  return JSON.parse(last)[0][0];
}

describe('a phone player\'s hands (844x390 at 3x, touch)', () => {
  let site, browser, page;
  before(async () => {
    site = await startSite();
    browser = await launchBrowser(PHONE);
    page = await openGame(browser, site.url, PHONE);
    await reach(page, 'SelectCarScene');
    await skipVideo(page);
  });
  after(async () => {
    await browser?.close();
    site?.server.close();
  });
  const noErrors = () => assert.deepEqual(page.errors, [], 'the page logged errors');

  test('the garage\'s panels close with their ✕ and with the browser\'s Back, settings first; the quit button is not there', async () => {
    assert.equal(await shown(page, 'Canvas/TopBar/Exit'), false, 'a browser tab shows no quit button');
    const base = (await history(page)).currentIndex;
    await tap(page, await centreOf(page, { name: 'Canvas/TopBar/CoinBox/AddCoins' }));
    await tap(page, await centreOf(page, { name: 'Canvas/TopBar/Settings' }));
    await pageFrames(page, 40);  // the panels slide down
    assert.equal(await field(page, 'SelectCarManager', 'SettingPanelDownAnimation'), true);
    assert.equal(await field(page, 'SelectCarManager', 'moreCoinsPanelDownAnimation'), true);
    assert.equal((await history(page)).currentIndex, base + 2, 'an entry of the history for each panel down');
    await page.screenshot({ path: shotPath('phone-garage-settings.png') });

    await systemBack(page);
    assert.equal(await field(page, 'SelectCarManager', 'SettingPanelDownAnimation'), false, 'Back raises settings first');
    assert.equal(await field(page, 'SelectCarManager', 'moreCoinsPanelDownAnimation'), true);
    await pageFrames(page, 40);
    await page.screenshot({ path: shotPath('phone-garage-more-coins.png') });
    await systemBack(page);
    assert.equal(await field(page, 'SelectCarManager', 'moreCoinsPanelDownAnimation'), false);
    assert.equal(await shown(page, 'Canvas/ExitPanel'), false, 'Back closed a panel, it did not ask to quit');
    assert.equal((await history(page)).currentIndex, base, 'nothing open: the next Back leaves the page');

    await tap(page, await centreOf(page, { name: 'Canvas/TopBar/Settings' }));
    await pageFrames(page, 40);
    assert.equal((await history(page)).currentIndex, base + 1);
    await tap(page, await centreOf(page, { name: 'Canvas/SettingPanel/Close' }));
    await pageFrames(page, 6);
    assert.equal(await field(page, 'SelectCarManager', 'SettingPanelDownAnimation'), false, 'the ✕ closes the panel');
    await waitFor(page, 'the panel\'s entry to go', async () => (await history(page)).currentIndex === base);
    noErrors();
  });

  test('the level strip swipes from its band, a third of the width moves one or two levels, a tap on a side level centres it, Back returns to the garage', async () => {
    await tap(page, await centreOf(page, { name: 'Canvas/Play' }));
    await reach(page, 'SelectLevel');
    await command(page, { cmd: 'focus', level: 1 });
    assert.equal(await settled(page), 1);
    // Between the centred level and the next one: the band, not a button.
    const one = await command(page, { cmd: 'object', ref: 'SelectLevelManager.Level1_Button' });
    const two = await command(page, { cmd: 'object', ref: 'SelectLevelManager.Level2_Button' });
    const ratio = await page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
    const gap = { x: (one.rect[0] + one.rect[2] + two.rect[0]) / 2 / ratio, y: (one.rect[1] + one.rect[3] / 2) / ratio };
    const cdp = await page.createCDPSession();
    const fingers = new Fingers(cdp);
    await fingers.down(1, gap);
    await fingers.slide(1, { x: gap.x - PHONE.width / 3, y: gap.y }, 9);
    await fingers.up(1);
    const swiped = await settled(page);
    assert.ok(swiped === 2 || swiped === 3, `a swipe of a third of the width moved from level 1 to level ${swiped}`);

    await tap(page, await centreOf(page, { ref: `SelectLevelManager.Level${swiped + 1}_Button` }));
    assert.equal(await settled(page), swiped + 1, 'a tap on the next level brings it to the centre');
    await page.screenshot({ path: shotPath('phone-carousel-swiped.png') });
    await cdp.detach();
    await systemBack(page);
    await reach(page, 'SelectCarScene');
    noErrors();
  });

  test('two thumbs slide between the controls: left onto right steers right, a finger beside the gas slides onto it', async () => {
    await command(page, { cmd: 'set', static: 'SelectCarManager.car1Play', value: true });
    await command(page, { cmd: 'set', static: 'SelectLevelManager.Level1_Play', value: true });
    await command(page, { cmd: 'load', scene: 'Car1_Level' });
    await reach(page, 'Car1_Level');
    await waitFor(page, 'the course\'s Play button', async () =>
      (await command(page, { cmd: 'object', ref: 'CarChange.playButton' })).activeInHierarchy);
    await tap(page, await centreOf(page, { ref: 'CarChange.playButton' }));
    await waitFor(page, 'the driving controls', async () =>
      (await command(page, { cmd: 'object', ref: 'VehicleController.gasButton' })).activeInHierarchy);
    const gas = await centreOf(page, { ref: 'VehicleController.gasButton' });
    const left = await centreOf(page, { ref: 'VehicleController.leftButton' });
    const right = await centreOf(page, { ref: 'VehicleController.rightButton' });
    const cdp = await page.createCDPSession();
    const fingers = new Fingers(cdp);
    // The right thumb lands above the gas pedal, off it, and slides down onto it.
    await fingers.down(1, { x: gas.x, y: gas.y - 70 });
    await pageFrames(page, 3);
    assert.equal(await held(page, 'VehicleController.gasButton'), false, 'a finger beside the pedal holds nothing');
    await fingers.slide(1, gas, 6);
    await becomes(page, 'the finger slid onto the gas', 'VehicleController.gasButton', true);
    // The left thumb steers left, then slides across onto the right button.
    await fingers.down(2, left);
    await becomes(page, 'the left thumb steers left', 'VehicleController.leftButton', true);
    await fingers.slide(2, right, 8);
    await becomes(page, 'the thumb steers right now', 'VehicleController.rightButton', true);
    assert.equal(await held(page, 'VehicleController.leftButton'), false, 'the thumb left the left button');
    await page.screenshot({ path: shotPath('phone-course-thumbs.png') });
    // Off the button, onto the road: it lets go.
    await fingers.slide(2, { x: right.x + 120, y: right.y - 150 }, 6);
    await becomes(page, 'a thumb that slid off lets go', 'VehicleController.rightButton', false);
    assert.equal(await held(page, 'VehicleController.gasButton'), true, 'the other thumb still holds the gas');
    await fingers.up(2);
    await fingers.up(1);
    await becomes(page, 'both thumbs lifted', 'VehicleController.gasButton', false);
    await cdp.detach();
    noErrors();
  });
});
