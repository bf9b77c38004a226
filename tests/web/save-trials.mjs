// A player's change and then the end of the page, at once: the tab closed, or the whole browser
// killed. A trial makes the change through the game, ends the page, opens the game again in a
// browser on the same profile and reads back what was kept. Used by tests/web/saves.test.mjs and,
// many trials at a time, by bench/page-audit/save-trials.mjs.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { PHONE, command, gameFrames, launchBrowser, openGame } from './harness.mjs';

const get = async (page, key) => (await command(page, { cmd: 'prefs.get', key })).value;

// Until the saves' writes started so far have completed (what is on the page's side of durable).
export async function settled(page) {
  await page.waitForFunction(() => Module.duneboltSaves.completed === Module.duneboltSaves.writes, { polling: 20 });
}

// Each change: how to set the game up for it, make it, and what must read back afterwards.
export const CHANGES = {
  // Car 2 bought in the garage for 15000 of 20000 coins.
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
  // A level's finish: its stars, its bonus and the next level opened, as the finish writes them.
  finish: {
    async prepare(page) {
      await command(page, { cmd: 'prefs.set', key: 'TotalCoins', value: 700 });
    },
    async make(page) {
      for (const [key, value] of [['TotalCoins', 1450], ['Level4StarValue', 3], ['Level4Unlock', 1], ['Level5Unlock', 1]])
        await command(page, { cmd: 'prefs.set', key, value });
    },
    expect: { TotalCoins: 1450, Level4StarValue: 3, Level5Unlock: 1 },
  },
  // A video watched to its end: 500 coins more.
  reward: {
    async prepare(page) {
      await command(page, { cmd: 'prefs.set', key: 'TotalCoins', value: 250 });
    },
    async make(page) {
      await command(page, { cmd: 'prefs.set', key: 'TotalCoins', value: (await get(page, 'TotalCoins')) + 500 });
    },
    expect: { TotalCoins: 750 },
  },
};

// One trial. `end` is 'close' (the tab closed at once after the change) or 'kill' (the browser
// killed `delay` ms after the frame that made the change started writing it). Resolves to
// { lost, after, took }: the keys that did not read back as expected ({} when nothing was lost),
// how long after the write's start the kill came, and how long the page's writes took to complete.
export async function trial(url, change, end, { delay = 0 } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'dunebolt-saves-'));
  const { prepare, make, expect } = CHANGES[change];
  try {
    let browser = await launchBrowser(PHONE, { profile });
    let page = await openGame(browser, url, PHONE);
    await prepare(page);
    await settled(page);
    const writes = await page.evaluate(() => Module.duneboltSaves.writes);
    await make(page);
    let after = null, took = [];
    if (end === 'close') {
      await page.close();
    } else {
      // The end of the frame that committed the change is where its write starts.
      await page.waitForFunction((n) => Module.duneboltSaves.writes > n, { polling: 1 }, writes);
      const since = await page.evaluate(() => performance.now() - Module.duneboltSaves.startedAt);
      if (delay > since) await new Promise((r) => setTimeout(r, delay - since));
      after = Math.max(delay, since);
      browser.process().kill('SIGKILL');
      await new Promise((r) => browser.process().once('exit', r));
    }
    if (end === 'close') await browser.close();
    browser = await launchBrowser(PHONE, { profile });
    try {
      page = await openGame(browser, url, PHONE);
      const lost = {};
      for (const [key, value] of Object.entries(expect)) {
        const read = await get(page, key);
        if (read !== value) lost[key] = read;
      }
      // The new page's own writes: how long a write takes to become durable here.
      await command(page, { cmd: 'prefs.set', key: 'TotalCoins', value: 1 });
      await settled(page);
      took = await page.evaluate(() => Module.duneboltSaves.took);
      return { lost, after, took };
    } finally {
      await browser.close();
    }
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}
