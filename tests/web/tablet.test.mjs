import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { TABLET, centreOf, command, launchBrowser, openGame, reach, shotPath, skipVideo, startSite, tap, waitFor } from './harness.mjs';
import { deviceSuite } from './device-suite.mjs';

deviceSuite('tablet', TABLET);

// A tablet held upright plays upright (a phone held so is asked to turn): the garage, the
// level strip and a course are laid out for 3:4 portrait.
const UPRIGHT = { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: false };
describe('on a tablet held upright (768x1024 at 2x, touch)', () => {
  let site, browser, page;
  before(async () => {
    site = await startSite();
    browser = await launchBrowser(UPRIGHT);
    page = await openGame(browser, site.url, UPRIGHT);
  });
  after(async () => {
    await browser?.close();
    site?.server.close();
  });

  test('plays upright: no request to turn, and the screens are there to tap', async () => {
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'none');
    await reach(page, 'SelectCarScene');
    await skipVideo(page);
    await page.screenshot({ path: shotPath('tablet-upright-garage.png') });
    await tap(page, await centreOf(page, { name: 'Canvas/Play' }));
    await reach(page, 'SelectLevel');
    await page.screenshot({ path: shotPath('tablet-upright-carousel.png') });
    await tap(page, await centreOf(page, { ref: 'SelectLevelManager.Level1_Button' }));
    await reach(page, 'Car1_Level');
    await waitFor(page, 'the course\'s Play button', async () =>
      (await command(page, { cmd: 'object', ref: 'CarChange.playButton' })).activeInHierarchy);
    await tap(page, await centreOf(page, { ref: 'CarChange.playButton' }));
    await waitFor(page, 'the driving controls', async () =>
      (await command(page, { cmd: 'object', ref: 'VehicleController.gasButton' })).activeInHierarchy);
    await page.screenshot({ path: shotPath('tablet-upright-course.png') });
    assert.deepEqual(page.errors, [], 'the page logged errors');
  });
});
