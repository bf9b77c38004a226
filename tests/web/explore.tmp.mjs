import { PHONE, centreOf, command, launchBrowser, openGame, reach, skipVideo, startSite, tap, waitFor, gameFrames, touchDown, touchUp } from './harness.mjs';
const site = await startSite();
const browser = await launchBrowser(PHONE);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
try {
  const page = await openGame(browser, site.url, PHONE);
  await reach(page, 'SelectCarScene');
  await skipVideo(page);
  await tap(page, await centreOf(page, { name: 'Canvas/Play' }));
  await reach(page, 'SelectLevel');
  await tap(page, await centreOf(page, { ref: 'SelectLevelManager.Level1_Button' }));
  await reach(page, 'Car1_Level');
  await waitFor(page, 'play', async () => (await command(page, { cmd: 'object', ref: 'CarChange.playButton' })).activeInHierarchy);
  await tap(page, await centreOf(page, { ref: 'CarChange.playButton' }));
  const cdp = await page.createCDPSession();
  await touchDown(cdp, [await centreOf(page, { ref: 'VehicleController.gasButton' })]);
  for (let i = 0; i < 6; ++i) { await sleep(1000); console.log('share', (await command(page, {cmd:'engine'})).viewShare); }
  await page.screenshot({ path: '/tmp/wf/driving.png' });
  const pp = async () => (await command(page, { cmd: 'object', ref: 'LevelManager.PausePanel' })).activeInHierarchy;
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false });
  await sleep(500);
  const e1 = await command(page, {cmd:'engine'});
  console.log('upright: paused', await pp(), 'visible', e1.visible, 'frame', e1.frame);
  await sleep(500);
  console.log('frames while upright', (await command(page, {cmd:'engine'})).frame - e1.frame);
  await touchUp(cdp);
  await page.setViewport(PHONE);
  await sleep(800);
  await page.screenshot({ path: '/tmp/wf/back.png' });
  console.log('back: paused', await pp(), (await command(page, {cmd:'engine'})));
  await tap(page, await centreOf(page, { ref: 'LevelManager.PausePanel' }).catch(() => ({x:0,y:0})));
  await command(page, { cmd: 'call', component: 'LevelManager', command: 'PLAY' });
  await sleep(500);
  console.log('resumed', (await command(page, {cmd:'engine'})).timeScale);
  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(500);
  await page.bringToFront();
  await sleep(800);
  console.log('after hidden tab: paused', await pp(), 'wake', await page.evaluate(() => JSON.stringify(Module.duneboltDevice.wake)));
  await page.screenshot({ path: '/tmp/wf/back2.png' });
  console.log('errors', page.errors);
} finally {
  await browser.close();
  site.server.close();
}
