// A player's change and then the end of the page, at once: the tab closed, or the whole browser
// killed. A trial makes the change through the game, ends the page, opens the game again in a
// browser on the same profile and reads back what was kept. Used by tests/web/saves.test.mjs and,
// many trials at a time, by bench/page-audit/save-trials.mjs.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { PHONE, centreOf, command, gameFrames, launchBrowser, openGame, pageFrames, reach, skipVideo, tap, waitFor } from './harness.mjs';

const get = async (page, key) => (await command(page, { cmd: 'prefs.get', key })).value;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Until the saves' writes started so far have completed (what is on the page's side of durable).
export async function settled(page) {
  await page.waitForFunction(() => Module.duneboltSaves.completed === Module.duneboltSaves.writes, { polling: 20 });
}

// The Continue (or Skip) button of the full-screen video card, laid out in units of the screen's
// height / 1080 (width / 1440 upright), in CSS pixels.
async function cardButton(page) {
  return page.evaluate(() => {
    const c = Module.canvas, ratio = c.width / c.getBoundingClientRect().width;
    const u = Math.max(0.5, Math.min(c.height / 1080, c.width / 1440)), top = (c.height - 640 * u) / 2;
    return { x: c.width / 2 / ratio, y: (top + 580 * u) / ratio };
  });
}

// Whether the video card shows its Continue (filled with the card's orange), not its Skip (grey):
// a few pixels at the button's left end, read from a screenshot in a blank tab of the browser.
async function videoEnded(page) {
  const at = await page.evaluate(() => {
    const c = Module.canvas, ratio = c.width / c.getBoundingClientRect().width;
    const u = Math.max(0.5, Math.min(c.height / 1080, c.width / 1440)), top = (c.height - 640 * u) / 2;
    return { x: (c.width / 2 - 130 * u) / ratio, y: (top + 583 * u) / ratio };
  });
  const shot = await page.screenshot({ clip: { x: at.x, y: at.y, width: 2, height: 2 }, encoding: 'base64' });
  const blank = await page.browser().newPage();
  try {
    const [r, g, b] = await blank.evaluate(async (png) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return Array.from(context.getImageData(0, 0, 1, 1).data);
    }, shot);
    return r > 200 && g > 90 && g < 190 && b < 100;
  } finally {
    await blank.close();
  }
}

// Resolves, on the machine's clock (ms since the epoch), when the page starts its next write:
// the page calls a DevTools binding right after handing the write to IndexedDB, so that a kill
// can be timed from there within a millisecond or so, not a round trip of the protocol later.
async function nextWrite(page, durability) {
  const cdp = await page.createCDPSession();
  const began = new Promise((resolve, reject) => {
    setTimeout(() => reject(new Error('the change was never written')), 120000).unref();
    cdp.on('Runtime.bindingCalled', (e) => {
      if (e.name === 'duneWriteBegan') resolve(Number(e.payload));
    });
  });
  await cdp.send('Runtime.addBinding', { name: 'duneWriteBegan' });
  await page.evaluate((durability) => {
    const saves = Module.duneboltSaves, write = saves.write;
    if (durability) saves.durability = durability;
    saves.write = function () {
      const writes = saves.writes;
      write.apply(this, arguments);
      if (saves.writes > writes) window.duneWriteBegan(String(performance.timeOrigin + saves.startedAt));
    };
  }, durability);
  return began;
}
const clock = () => performance.timeOrigin + performance.now();

// Each change: how to set the game up for it, make it (resolving once the game has made it;
// `began` resolves when the page starts the write of a change made in a frame), and what must
// read back afterwards (`expect` keys, and `kept` for what is not a key).
export const CHANGES = {
  // Car 2 bought in the garage for 15000 of 20000 coins, its Play pressed. The press is a
  // console call, so the change is made between frames: the tab closed at once closes it before
  // any frame has committed it.
  purchase: {
    async prepare(page) {
      await command(page, { cmd: 'prefs.set', key: 'TotalCoins', value: 20000 });
      await command(page, { cmd: 'load', scene: 'SelectCarScene' });
      await gameFrames(page, 2);
    },
    async make(page) {
      await command(page, { cmd: 'call', component: 'SelectCarManager', command: 'NEXT_CAR' });
      await command(page, { cmd: 'call', component: 'SelectCarManager', command: 'PLAY' });
    },
    expect: { TotalCoins: 5000, Car2Unlock: 1 },
  },
  // Level 1 driven to its finish zone by the autopilot: the finish's stars, bonus, the next level
  // opened and the new best run, all in the game's own end-of-frame commit.
  finish: {
    async prepare(page) {
      await command(page, { cmd: 'prefs.set', key: 'TotalCoins', value: 700 });
    },
    async make(page, began) {
      await command(page, { cmd: 'autopilot', car: 1, level: 1 });
      await began;
    },
    expect: { TotalCoins: 1700, Level1StarValue: 3, Level2Unlock: 1 },
    async kept(page) {
      await command(page, { cmd: 'set', static: 'SelectLevelManager.Level1_Play', value: true });
      await command(page, { cmd: 'set', static: 'SelectCarManager.car1Play', value: true });
      return (await command(page, { cmd: 'ghost' })).bestClock === null ? { bestRun: null } : {};
    },
  },
  // A rewarded video from the garage's coin panel watched to its end, and the card's Continue
  // tapped: 500 coins more.
  reward: {
    async prepare(page) {
      await command(page, { cmd: 'prefs.set', key: 'TotalCoins', value: 250 });
      await reach(page, 'SelectCarScene');
      await skipVideo(page);  // the garage's start-up video, closed early: no reward
      await tap(page, await centreOf(page, { name: 'Canvas/TopBar/CoinBox/AddCoins' }));
      await waitFor(page, 'the coin panel', async () =>
        (await command(page, { cmd: 'get', component: 'SelectCarManager', field: 'moreCoinsPanelDownAnimation' })).value);
      await pageFrames(page, 40);  // the panel slides down
      await tap(page, await centreOf(page, { name: 'Canvas/MoreCoinsPanel/WatchVideo' }));
      // The card is up once it holds the game's frames; the player watches it to its end, and
      // taps once its Continue shows (a tap before that would be its Skip).
      await waitFor(page, 'the rewarded video\'s card', async () => {
        const frame = (await command(page, { cmd: 'engine' })).frame;
        await pageFrames(page, 3);
        return (await command(page, { cmd: 'engine' })).frame === frame;
      }, 10000);
      await waitFor(page, 'the end of the rewarded video', () => videoEnded(page), 60000);
      await sleep(300);
    },
    async make(page, began) {
      tap(page, await cardButton(page)).catch(() => {});  // the end of the page may cut the tap's last step short
      await began;
    },
    expect: { TotalCoins: 750 },
  },
};

// One trial. `end` is 'close' (the tab closed at once after the change) or 'kill' (the browser
// killed `delay` ms after the frame that made the change started writing it, or, with a delay
// of 'written', as soon as the page's writes have completed), on the page at `url`; the change's
// write with the page's durability, or `durability` where one is given. Resolves to { lost, after, took }: what did not read back as expected
// ({} when nothing was lost), how long after the write's start the kill came, and how long the
// page's writes took to complete.
export async function trial(url, change, end, { delay = 0, viewport = PHONE, durability } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'dunebolt-saves-'));
  const { prepare, make, expect, kept } = CHANGES[change];
  let browser;
  try {
    browser = await launchBrowser(viewport, { profile });
    let page = await openGame(browser, url, viewport);
    await prepare(page);
    await settled(page);
    const began = nextWrite(page, durability);
    began.catch(() => {});  // a change that a closed tab never wrote is not an error here
    await make(page, began);
    let after = null, took = [];
    if (end === 'close') {
      await page.close();
      await browser.close();
    } else {
      // The end of the frame that committed the change is where its write starts. The browser
      // goes whole, every process of it at once (its storage runs in a process of its own).
      const start = await began;
      if (delay === 'written') {
        await page.waitForFunction(() => Module.duneboltSaves.completed === Module.duneboltSaves.writes, { polling: 1 });
        delay = clock() - start;
      }
      if (clock() < start + delay - 1.5) await sleep(start + delay - 1.5 - clock());
      while (clock() < start + delay);  // the last stretch spun: a timer can be a millisecond late
      const gone = new Promise((r) => browser.process().once('exit', r));
      after = clock() - start;
      process.kill(-browser.process().pid, 'SIGKILL');
      await gone;
    }
    browser = await launchBrowser(viewport, { profile });
    page = await openGame(browser, url, viewport);
    const lost = {};
    for (const [key, value] of Object.entries(expect)) {
      const read = await get(page, key);
      if (read !== value) lost[key] = read;
    }
    if (kept) Object.assign(lost, await kept(page));
    // The new page's own writes: how long a write takes to become durable here.
    await command(page, { cmd: 'prefs.set', key: 'TotalCoins', value: 1 });
    await settled(page);
    took = await page.evaluate(() => Module.duneboltSaves.took);
    return { lost, after, took };
  } finally {
    if (browser?.process()?.exitCode === null && browser.process().signalCode === null) await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  }
}
