// The game in a device's browser: real touches through the DevTools protocol, the device's
// motion sensor, saved progress across a reload and the autopilot, with every console error of
// the page failing the run. Screenshots land in build-web/test-shots/. One test file a device,
// so that the devices run side by side.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import {
  centreOf, command, gameFrames, launchBrowser, openGame, reach, scene, shotPath, skipVideo, startSite, tap, touchDown,
  touchUp, waitFor, waitForGame,
} from './harness.mjs';

mkdirSync(shotPath(''), { recursive: true });
// Until `seconds` of game time have passed: a software rasteriser may draw only a few frames a second.
async function gameSeconds(page, seconds) {
  const from = (await command(page, { cmd: 'engine' })).time;
  await waitFor(page, `${seconds} s of game time`, async () => (await command(page, { cmd: 'engine' })).time - from >= seconds, 120000);
}

async function carState(page) {
  const o = await command(page, { cmd: 'object', tag: 'Player' });
  return { position: o.position, yaw: o.rotation[1] };
}
const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
const turned = (from, to) => ((to - from + 540) % 360) - 180;  // degrees, positive: to the right

export function deviceSuite(device, viewport) {
  describe(`on a ${device} (${viewport.width}x${viewport.height} at ${viewport.deviceScaleFactor}x, touch)`, () => {
    let site, browser, page;
    before(async () => {
      site = await startSite();
      browser = await launchBrowser(viewport);
      page = await openGame(browser, site.url, viewport);
    });
    after(async () => {
      await browser?.close();
      site?.server.close();
    });
    const noErrors = () => assert.deepEqual(page.errors, [], 'the page logged errors');

    test('the splash leads to the garage, drawn over the whole screen at the device pixel ratio (two at most)', async () => {
      assert.equal(await scene(page), 'Splash');
      await page.screenshot({ path: shotPath(`${device}-splash.png`) });
      await reach(page, 'SelectCarScene');
      await skipVideo(page);
      const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      const ratio = Math.min(viewport.deviceScaleFactor, 2);
      assert.deepEqual(size, [viewport.width * ratio, viewport.height * ratio]);
      await page.screenshot({ path: shotPath(`${device}-garage.png`) });
      noErrors();
    });

    test('taps reach the course, and two fingers hold gas and steering at once: the car moves and turns', async () => {
      await tap(page, await centreOf(page, { name: 'Canvas/Play' }));
      await reach(page, 'SelectLevel');
      await page.screenshot({ path: shotPath(`${device}-carousel.png`) });
      await tap(page, await centreOf(page, { ref: 'SelectLevelManager.Level1_Button' }));
      await reach(page, 'Car1_Level');
      await waitFor(page, 'the course\'s Play button', async () =>
        (await command(page, { cmd: 'object', ref: 'CarChange.playButton' })).activeInHierarchy);
      await tap(page, await centreOf(page, { ref: 'CarChange.playButton' }));
      await waitFor(page, 'the driving controls', async () =>
        (await command(page, { cmd: 'object', ref: 'VehicleController.gasButton' })).activeInHierarchy);
      await gameFrames(page, 3);
      const start = await carState(page);
      const gas = await centreOf(page, { ref: 'VehicleController.gasButton' });
      const right = await centreOf(page, { ref: 'VehicleController.rightButton' });
      const cdp = await page.createCDPSession();
      await touchDown(cdp, [gas, right]);
      // Held long enough the car leaves the road to the right and may land any way round: the
      // turn is read while it drives.
      let most = 0;
      const from = (await command(page, { cmd: 'engine' })).time;
      while ((await command(page, { cmd: 'engine' })).time - from < 2.5) {
        most = Math.max(most, turned(start.yaw, (await carState(page)).yaw));
        await new Promise((r) => setTimeout(r, 100));
      }
      await page.screenshot({ path: shotPath(`${device}-course.png`) });
      await touchUp(cdp);
      await cdp.detach();
      const end = await carState(page);
      assert.ok(distance(start.position, end.position) > 3, `the car moved ${distance(start.position, end.position)} m`);
      assert.ok(most > 5, `the car turned at most ${most} degrees to the right`);
      noErrors();
    });

    test('in tilt mode the device\'s motion steers the car, from the level it was held at when the run started', async () => {
      await command(page, { cmd: 'set', static: 'SelectCarManager.Tilt', value: true });
      await command(page, { cmd: 'set', static: 'SelectCarManager.Touch', value: false });
      await command(page, { cmd: 'load', scene: 'Car1_Level' });
      await waitFor(page, 'the course\'s Play button', async () =>
        (await command(page, { cmd: 'object', ref: 'CarChange.playButton' })).activeInHierarchy);
      // A phone in landscape (screen turned 90 degrees), held a little tipped to the left when
      // the run starts (that is its level), then tipped to the right: gravity's reaction runs
      // along the device's y axis.
      let tip = -1;  // m/s2 of gravity along the screen's x axis, to the right
      const tilt = setInterval(() => page.evaluate((t) => {
        const angle = screen.orientation ? screen.orientation.angle : 0;
        const g = angle === 90 ? { x: 0, y: t, z: 9.3 } : { x: -t, y: 0, z: 9.3 };
        window.dispatchEvent(new DeviceMotionEvent('devicemotion', { accelerationIncludingGravity: g, interval: 16 }));
      }, tip).catch(() => {}), 50);
      await new Promise((r) => setTimeout(r, 300));
      await tap(page, await centreOf(page, { ref: 'CarChange.playButton' }));
      await gameFrames(page, 3);
      const start = await carState(page);
      const cdp = await page.createCDPSession();
      const gas = await centreOf(page, { ref: 'VehicleController.gasButton' });
      await touchDown(cdp, [gas]);
      await gameSeconds(page, 1);
      const level = await carState(page);
      assert.ok(Math.abs(turned(start.yaw, level.yaw)) < 3, `held as at the start, the car turned ${turned(start.yaw, level.yaw)} degrees`);
      tip = 3.5;  // 0.46 g to the right of where it started
      await gameSeconds(page, 2);
      clearInterval(tilt);
      await touchUp(cdp);
      await cdp.detach();
      const end = await carState(page);
      assert.ok(distance(start.position, end.position) > 3, `the car moved ${distance(start.position, end.position)} m`);
      assert.ok(turned(level.yaw, end.yaw) > 5, `the car turned ${turned(level.yaw, end.yaw)} degrees to the right`);
      assert.equal(await command(page, { cmd: 'get', static: 'SelectCarManager.Tilt' }).then((r) => r.value), true, 'a sensor that reads keeps tilt mode');
      await command(page, { cmd: 'set', static: 'SelectCarManager.Tilt', value: false });
      await command(page, { cmd: 'set', static: 'SelectCarManager.Touch', value: true });
      noErrors();
    });

    test('in tilt mode with no motion sensor the player is told so and steers with the buttons', async () => {
      await command(page, { cmd: 'set', static: 'SelectCarManager.Tilt', value: true });
      await command(page, { cmd: 'set', static: 'SelectCarManager.Touch', value: false });
      await page.reload({ waitUntil: 'load' });  // a page that has never had a reading
      await waitForGame(page);
      await command(page, { cmd: 'set', static: 'SelectCarManager.Tilt', value: true });
      await command(page, { cmd: 'set', static: 'SelectCarManager.Touch', value: false });
      await command(page, { cmd: 'set', static: 'SelectCarManager.car1Play', value: true });
      await command(page, { cmd: 'set', static: 'SelectLevelManager.Level1_Play', value: true });
      await command(page, { cmd: 'load', scene: 'Car1_Level' });
      await waitFor(page, 'the course\'s Play button', async () =>
        (await command(page, { cmd: 'object', ref: 'CarChange.playButton' })).activeInHierarchy);
      await tap(page, await centreOf(page, { ref: 'CarChange.playButton' }));
      await waitFor(page, 'the switch to the buttons', async () =>
        (await command(page, { cmd: 'get', static: 'SelectCarManager.Touch' })).value, 60000);
      assert.match(JSON.stringify(await command(page, { cmd: 'toasts' })), /No motion sensor/);
      await waitFor(page, 'the steering buttons', async () =>
        (await command(page, { cmd: 'object', ref: 'VehicleController.leftButton' })).activeInHierarchy);
      await page.screenshot({ path: shotPath(`${device}-course-no-sensor.png`) });
      noErrors();
    });

    test('the autopilot finishes level 1, and the coins it earned survive a reload', async () => {
      const before = (await command(page, { cmd: 'prefs.get', key: 'TotalCoins' })).value;
      await page.evaluate(() => { window.duneEvents = []; });
      await command(page, { cmd: 'autopilot', car: 1, level: 1 });
      const result = await waitFor(page, 'the autopilot\'s end', () =>
        page.evaluate(() => window.duneEvents.find((e) => e.event === 'autopilot')), 600000);
      assert.equal(result.finished, true, JSON.stringify(result));
      const coins = (await command(page, { cmd: 'prefs.get', key: 'TotalCoins' })).value;
      assert.ok(coins > before, `coins went from ${before} to ${coins}`);
      await page.reload({ waitUntil: 'load' });
      await waitForGame(page);
      assert.equal((await command(page, { cmd: 'prefs.get', key: 'TotalCoins' })).value, coins);
      noErrors();
    });
  });
}
