// The page's start and its parts beside the game: one progress bar over the code and the data on
// a slow connection and then the game's start, the sound through an AudioWorklet that sleeps while the page is hidden, the
// share sheet given the link as a link, and the browser asked to keep the storage once there is
// progress. Screenshots of the loading bar land in build-web/test-shots/.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { PHONE, command, openGame, shotPath, waitFor, waitForGame, withPageAndBrowser } from './harness.mjs';

mkdirSync(shotPath(''), { recursive: true });

describe('the page beside the game', () => {
  let site, browser;
  withPageAndBrowser(PHONE, (s, b) => { site = s; browser = b; });

  test('on a slow connection the bar fills with the code and the data together, and is full only once both are in', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      // About 20 Mbit/s: a few seconds for the page, enough to see the bar move.
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 2.5e6, uploadThroughput: 1e6 });
      await page.evaluateOnNewDocument(() => {
        window.barSeen = [];
        const look = () => {
          const bar = document.getElementById('progress');
          if (bar) window.barSeen.push([performance.now(), Number(bar.getAttribute('aria-valuenow'))]);
          if (document.getElementById('loading')?.style.display === 'none') window.coverGone = performance.now();
          else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      });
      await page.goto(site.url, { waitUntil: 'load' });
      await waitFor(page, 'the bar under way', () => page.evaluate(() => {
        const v = Number(document.getElementById('progress').getAttribute('aria-valuenow'));
        return v >= 30 && v <= 80;
      }), 60000);
      await page.screenshot({ path: shotPath('phone-loading.png') });
      await waitForGame(page, 120000);
      await waitFor(page, 'the loading cover gone', () => page.evaluate(() => window.coverGone));
      const { seen, arrived, firstFrame, coverGone } = await page.evaluate(() => ({
        seen: window.barSeen,
        arrived: Math.max(...['dunebolt.wasm', 'dunebolt.data'].map((f) =>
          performance.getEntriesByType('resource').find((r) => r.name.endsWith('/' + f)).responseEnd)),
        firstFrame: performance.getEntriesByName('dunebolt:frame')[0].startTime,
        coverGone: window.coverGone,
      }));
      const values = seen.map(([, v]) => v);
      assert.ok(values.every((v, i) => i === 0 || v >= values[i - 1]), `the bar went back: ${values}`);
      const full = seen.find(([, v]) => v === 100);
      assert.ok(full, 'the bar never filled');
      assert.ok(full[0] >= arrived - 50, `the bar was full at ${full[0].toFixed(0)} ms, the last file arrived at ${arrived.toFixed(0)} ms`);
      assert.ok(values.filter((v) => v > 0 && v < 100).length >= 5, `the bar hardly moved: ${values}`);
      // The game's start, a step a frame once the files are in, moves the bar on to the end;
      // the cover goes once the game has drawn its first frame, not before.
      const starting = new Set(seen.filter(([t, v]) => t > arrived && v < 100).map(([, v]) => v));
      assert.ok(starting.size >= 3, `the bar stood still while the game started: ${[...starting]}`);
      assert.ok(coverGone >= firstFrame, `the cover went at ${coverGone.toFixed(0)} ms, the first frame was drawn at ${firstFrame.toFixed(0)} ms`);
    } finally {
      await context.close();
    }
  });

  test('the sound plays through an AudioWorklet, and its context sleeps while the page is hidden', async () => {
    const page = await openGame(browser, site.url, PHONE);
    const audio = () => page.evaluate(() => {
      const sdl = Module.SDL2, out = sdl && sdl.audio && sdl.audio.scriptProcessorNode;
      return { worklet: !!(out && out.node instanceof AudioWorkletNode), mixed: out ? out.mixed : 0,
               state: sdl && sdl.audioContext && sdl.audioContext.state };
    });
    // The worklet's module loads after SDL asked for its node: the node is the worklet's from then on.
    await waitFor(page, 'the game\'s sound through the worklet', async () => {
      const a = await audio();
      return a.state === 'running' && a.worklet;
    }, 30000);
    // The worklet asks for block after block as it plays them (a block is 1024 frames, ~23 ms).
    const from = (await audio()).mixed;
    await new Promise((r) => setTimeout(r, 1000));
    assert.ok((await audio()).mixed - from >= 10, 'the worklet did not ask SDL for its blocks');
    const hide = (state) => page.evaluate((s) => {
      Object.defineProperty(document, 'visibilityState', { value: s, configurable: true });
      Object.defineProperty(document, 'hidden', { value: s === 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
    await hide('hidden');
    await waitFor(page, 'the audio context asleep', async () => (await audio()).state === 'suspended');
    await hide('visible');
    await waitFor(page, 'the audio context awake', async () => (await audio()).state === 'running');
    assert.deepEqual(page.errors, [], 'the page logged errors');
    await page.close();
  });

  test('sharing hands the share sheet its link as the link, and progress asks the browser to keep the storage', async () => {
    const context = await browser.createBrowserContext();  // no progress yet
    const page = await openGame(context, site.url, PHONE, {
      beforeLoad: (p) => p.evaluateOnNewDocument(() => {
        window.shared = [];
        window.persistAsked = 0;
        Object.defineProperty(navigator, 'share', { value: (data) => { window.shared.push(data); return Promise.resolve(); }, configurable: true });
        const storage = navigator.storage;
        storage.persisted = () => Promise.resolve(false);
        storage.persist = () => { ++window.persistAsked; return Promise.resolve(false); };
      }),
    });
    assert.equal(await page.evaluate(() => Module.duneboltShare('Dunebolt', 'Stunts on desert courses: https://games.example/dunebolt')), 1);
    assert.deepEqual(await page.evaluate(() => window.shared),
                     [{ title: 'Dunebolt', text: 'Stunts on desert courses:', url: 'https://games.example/dunebolt' }]);
    assert.equal(await page.evaluate(() => window.persistAsked), 0, 'asked before there was progress');
    await command(page, { cmd: 'prefs.set', key: 'TotalCoins', value: 500 });
    await command(page, { cmd: 'prefs.set', key: 'TotalCoins', value: 1000 });
    await waitFor(page, 'the browser asked to keep the storage', () => page.evaluate(() => window.persistAsked > 0));
    assert.equal(await page.evaluate(() => window.persistAsked), 1, 'asked more than once');
    await context.close();
  });
});
