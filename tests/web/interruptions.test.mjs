// A run on a phone interrupted as a player's run is: the phone turned upright behind the page's
// "turn your device" prompt, and the tab hidden (another app, the lock button). Each pauses the
// run at once, the game stands still out of sight, and the player comes back to the pause
// panel; the screen is kept awake while the page is shown, taken again after each return.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import {
  PHONE, centreOf, command, gameFrames, launchBrowser, openGame, shotPath, startSite, tap, touchDown, touchUp, waitFor,
} from './harness.mjs';

mkdirSync(shotPath(''), { recursive: true });
const UPRIGHT = { ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: false };
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

describe(`a run interrupted on a phone (${PHONE.width}x${PHONE.height} at ${PHONE.deviceScaleFactor}x, touch)`, () => {
  let site, browser, page;
  before(async () => {
    site = await startSite();
    browser = await launchBrowser(PHONE);
    page = await openGame(browser, site.url, PHONE);
  });
  after(async () => {
    await browser?.close();
    site?.server.close();
  });
  const engine = () => command(page, { cmd: 'engine' });
  const pausePanel = async () => (await command(page, { cmd: 'object', ref: 'LevelManager.PausePanel' })).activeInHierarchy;
  const wakeLock = () => page.evaluate(() => {
    const { lock, error } = Module.duneboltDevice.wake;
    return { held: !!lock && !lock.released && lock.type === 'screen', error };
  });

  // Level 1 started with the course's own Play button, and the gas held by a thumb.
  async function driving() {
    await command(page, { cmd: 'set', static: 'SelectCarManager.car1Play', value: true });
    await command(page, { cmd: 'set', static: 'SelectLevelManager.Level1_Play', value: true });
    await command(page, { cmd: 'load', scene: 'Car1_Level' });
    await waitFor(page, 'the course\'s Play button', async () =>
      (await command(page, { cmd: 'object', ref: 'CarChange.playButton' })).activeInHierarchy);
    await tap(page, await centreOf(page, { ref: 'CarChange.playButton' }));
    await waitFor(page, 'the pause button', async () =>
      (await command(page, { cmd: 'object', ref: 'LevelManager.pauseButton' })).activeInHierarchy);
    const cdp = await page.createCDPSession();
    await touchDown(cdp, [await centreOf(page, { ref: 'VehicleController.gasButton' })]);
    await gameFrames(page, 10);
    return cdp;
  }

  // Out of sight: paused (game speed 0, sound paused, the pause panel up) and no frames run.
  async function standsStillOutOfSight(what) {
    const out = await engine();
    assert.equal(out.visible, false, `${what}: the game is told it is out of sight`);
    assert.equal(out.timeScale, 0, `${what}: game speed`);
    assert.equal(out.audioPaused, true, `${what}: sound`);
    assert.ok(await pausePanel(), `${what}: the pause panel is up`);
    await pause(600);
    assert.equal((await engine()).frame, out.frame, `${what}: frames ran out of sight`);
  }

  // Back in sight: the pause panel (no video in front of it), and RESUME drives on.
  async function backToThePausePanel(what, shot) {
    await waitFor(page, 'the game in sight', async () => (await engine()).visible);
    await gameFrames(page, 5);
    const back = await engine();
    assert.equal(back.timeScale, 0, `${what}: still paused on return`);
    assert.ok(await pausePanel(), `${what}: the pause panel on return`);
    assert.equal(back.framesHeld, false, `${what}: a video came up over the pause panel`);
    if (shot) await page.screenshot({ path: shotPath(shot) });
    await tap(page, await centreOf(page, { name: 'ResumeButton' }));
  }

  test('the splash asks for a screen that never sleeps: the page holds a screen wake lock', async () => {
    await waitFor(page, 'the sleep timeout of "never"', async () => (await engine()).sleepTimeout === -1);
    await waitFor(page, 'the wake lock', async () => (await wakeLock()).held);
  });

  test('turning the phone upright mid-run pauses it behind the prompt; turned back, the pause panel waits', async () => {
    const cdp = await driving();
    await page.setViewport(UPRIGHT);
    await waitFor(page, 'the prompt to turn the device', () => page.evaluate(() =>
      getComputedStyle(document.getElementById('turn')).display !== 'none'));
    await page.screenshot({ path: shotPath('phone-upright-mid-run.png') });
    await touchUp(cdp);
    await cdp.detach();
    await standsStillOutOfSight('upright');
    await page.setViewport(PHONE);
    await backToThePausePanel('turned back', 'phone-back-to-pause-panel.png');
    await waitFor(page, 'the run going on', async () => (await engine()).timeScale === 1);
    assert.equal((await engine()).audioPaused, false);
    assert.deepEqual(page.errors, []);
  });

  test('a hidden tab pauses the run and lets go of the wake lock; back, the pause panel and the lock again', async () => {
    const cdp = await driving();
    // The thumb leaves the gas for the other app (a hidden page takes no touches).
    await touchUp(cdp);
    await cdp.detach();
    const other = await browser.newPage();
    await other.bringToFront();
    await waitFor(page, 'the tab hidden', () => page.evaluate(() => document.visibilityState === 'hidden'));
    await standsStillOutOfSight('hidden');
    assert.equal((await wakeLock()).held, false, 'the browser lets go of the lock of a hidden page');
    await page.bringToFront();
    await other.close();
    await backToThePausePanel('back in the tab');
    await waitFor(page, 'the wake lock taken again', async () => (await wakeLock()).held);
    await waitFor(page, 'the run going on', async () => (await engine()).timeScale === 1);
    assert.deepEqual(page.errors, []);
  });
});
