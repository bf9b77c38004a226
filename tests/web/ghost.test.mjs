// A ghost shared by link: the autopilot finishes level 1 in one browser, its run goes into a
// link's fragment, and a page opened from that link in another browser offers "Race this ghost"
// on level 1, with the run kept apart from that player's own; a damaged link is refused with one
// message and the page plays on. The player's own best run outlasts a reload, kept with the saves. Screenshots land in build-web/test-shots/.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { PHONE, command, openGame, shotPath, waitFor, waitForGame, withPageAndBrowser } from './harness.mjs';

mkdirSync(shotPath(''), { recursive: true });

async function toasts(page) {
  return (await command(page, { cmd: 'toasts' })).toasts.map((t) => t.text);
}

describe('a ghost shared by link', () => {
  let site, browser;
  withPageAndBrowser(PHONE, (s, b) => { site = s; browser = b; });

  test('the link carries the run, and the page it opens offers to race it on its level', async () => {
    const maker = await openGame(await browser.createBrowserContext(), site.url, PHONE);
    await command(maker, { cmd: 'autopilot', car: 1, level: 1 });
    await waitFor(maker, 'the autopilot\'s finish', () => maker.evaluate(() =>
      window.duneEvents.some((e) => e.event === 'autopilot')), 120000);
    const made = await command(maker, { cmd: 'ghost' });
    assert.equal(made.bestClock, made.lastClock);
    assert.ok(made.lastLink.length > 100, 'no run in the link');
    // The best run is kept with the saves in IndexedDB: a reload finds it.
    await maker.reload({ waitUntil: 'load' });
    await waitForGame(maker);
    await command(maker, { cmd: 'set', static: 'SelectLevelManager.Level1_Play', value: true });
    await command(maker, { cmd: 'set', static: 'SelectCarManager.car1Play', value: true });
    assert.equal((await command(maker, { cmd: 'ghost' })).bestClock, made.bestClock, 'the best run was lost on reload');
    const link = `${site.url}#ghost=${made.lastLink}`;
    assert.ok(link.length < 2048, `the link is ${link.length} characters`);

    const friend = await openGame(await browser.createBrowserContext(), link, PHONE);
    assert.deepEqual(friend.errors, []);
    assert.ok((await toasts(friend)).some((t) => t.includes('ghost of level 1 is ready')), await toasts(friend));
    assert.equal(await friend.evaluate(() => location.hash), '', 'the fragment stays in the address');
    await command(friend, { cmd: 'set', static: 'SelectLevelManager.Level1_Play', value: true });
    await command(friend, { cmd: 'set', static: 'SelectCarManager.car2Play', value: true });
    await command(friend, { cmd: 'load', scene: 'Car2_Level' });
    await command(friend, { cmd: 'step', frames: 5 });
    const offered = await command(friend, { cmd: 'object', name: 'RaceGhostButton' });
    assert.ok(offered.activeInHierarchy, 'no "Race this ghost" on level 1');
    await command(friend, { cmd: 'call', component: 'CourseGhost', command: 'RACE_GHOST' });
    const racing = await command(friend, { cmd: 'ghost' });
    assert.ok(racing.racingShared && racing.ghostShown);
    assert.equal(racing.bestClock, null, 'the friend\'s ghost was taken as the player\'s own best');
    await friend.screenshot({ path: shotPath('phone-race-this-ghost.png') });
  });

  test('a damaged link is refused with one message and the game plays on', async () => {
    const page = await openGame(await browser.createBrowserContext(), `${site.url}#ghost=AAAAdamaged`, PHONE);
    const shown = await toasts(page);
    assert.equal(shown.filter((t) => t.includes('cannot be raced')).length, 1, JSON.stringify(shown));
    assert.ok((await command(page, { cmd: 'engine' })).scene, 'the game did not start');
  });
});
