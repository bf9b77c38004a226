#!/usr/bin/env node
// Plays a course as a first-time player would, to count the tries a level takes.
//
// The player sees only what a person sees: where the car is and where it points against the road
// ahead (the level's autopilot path, the road's course; its speeds stand for the bends a person
// reads off the warning boards), and that sight is a reaction time old. It acts only as a person
// can: on the page with two fingers on the on-screen buttons (real touch events; the right thumb
// slides between gas and brake, the left taps or holds a steering arrow), on the desktop with real
// key presses to the game's window under X (xdotool). Every steering press lasts at least a tap's
// length; reaction and tap lengths are jittered from the seed. A crash or a stall costs a try and
// the player presses RESTART as a person would.
//
//   node scripts/play-like-a-person.mjs touch LEVEL [SEED] [TRIES]   the page in build-web/site, 844x390
//   xvfb-run -a -s '-screen 0 1280x720x24' node scripts/play-like-a-person.mjs keys LEVEL [SEED] [TRIES]
//
// One JSON line a try ({try, finished, crashed, reason, seconds}), then a summary line with the
// tries and the frame times (median and 95th percentile, ms). Screenshots go to
// DUNEBOLT_PLAY_SHOTS (default build-web/play-shots). DUNEBOLT_PLAY_FRAME=SECONDS steps the
// desktop game in frames of that length instead of the real time between frames.
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const [input, levelArg, seedArg = '1', triesArg = '5'] = process.argv.slice(2);
if (!['touch', 'keys'].includes(input) || !levelArg) {
  console.error('usage: play-like-a-person.mjs touch|keys LEVEL [SEED] [TRIES]');
  process.exit(2);
}
const level = Number(levelArg), maxTries = Number(triesArg);
const shots = process.env.DUNEBOLT_PLAY_SHOTS || path.join(repo, 'build-web', 'play-shots');
mkdirSync(shots, { recursive: true });

// A small seeded generator (mulberry32): the same seed plays the same person.
let state = Number(seedArg) * 2654435761 >>> 0;
const random = () => {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
};
const reaction = () => 0.3 + 0.1 * random();   // seconds from seeing to acting
const tapLength = () => 0.3 + 0.12 * random(); // the shortest press a thumb or finger makes

// The road: the level's path, as points with the speed a bend takes.
const levelFile = path.join(repo, 'assets', 'levels', `level${String(level).padStart(2, '0')}.json`);
const pathComponent = (function find(objects) {
  for (const o of objects || []) {
    const c = (o.components || []).find((k) => k.type === 'AutopilotPath');
    if (c) return c;
    const inner = find(o.children);
    if (inner) return inner;
  }
  return null;
})(JSON.parse(readFileSync(levelFile, 'utf8')).objects);
const road = pathComponent.waypoints.map((p, i) => ({ x: p[0], y: p[1], z: p[2], speed: pathComponent.speeds[i] || pathComponent.cruiseSpeed }));
// What the player has learnt on earlier tries: the bends where a try went off, each taken slower
// the next time (a person brakes earlier where they crashed before). Not a jump: it wants speed.
const care = road.map(() => 1);
function learnFrom(offAt) {
  // the bend that threw the car off began a few points before where it left the road
  for (let i = Math.max(0, offAt.i - 3); i <= Math.min(road.length - 1, offAt.i + 1); ++i)
    if (road[i].speed < 20) care[i] = Math.max(0.7, care[i] * 0.88);
}

// Where along the road the car is (segment and fraction), and the point `ahead` metres further.
function alongRoad(x, z) {
  let best = { d: Infinity, i: 0, t: 0 };
  for (let i = 0; i + 1 < road.length; ++i) {
    const a = road[i], b = road[i + 1], dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz || 1;
    const t = Math.min(1, Math.max(0, ((x - a.x) * dx + (z - a.z) * dz) / len2));
    const d = Math.hypot(a.x + t * dx - x, a.z + t * dz - z);
    if (d < best.d) best = { d, i, t };
  }
  return best;
}
function pointAhead(at, ahead) {
  let { i, t } = at, left = ahead;
  for (; i + 1 < road.length; ++i, t = 0) {
    const a = road[i], b = road[i + 1], len = Math.hypot(b.x - a.x, b.z - a.z);
    if ((1 - t) * len >= left) {
      const u = t + left / len;
      return { x: a.x + u * (b.x - a.x), z: a.z + u * (b.z - a.z), speed: Math.min((a.speed || 99) * care[i], (b.speed || 99) * care[i + 1]) };
    }
    left -= (1 - t) * len;
  }
  const last = road[road.length - 1];
  return { x: last.x, z: last.z, speed: last.speed * care[road.length - 1] };
}
const wrap = (deg) => ((deg + 540) % 360) - 180;
// Where the car's nose points over the ground (degrees, 0 along +z, 90 along +x), from its Euler
// angles (R = Rz * Ry * Rx): the y angle alone is that only on the flat, and on a slope the
// console may give the same rotation with other angles.
function headingOf([ax, ay, az]) {
  const [a, b, c] = [ax, ay, az].map((d) => (d * Math.PI) / 180);
  const fx = Math.cos(c) * Math.sin(b) * Math.cos(a) + Math.sin(c) * Math.sin(a);
  const fz = Math.cos(b) * Math.cos(a);
  return (Math.atan2(fx, fz) * 180) / Math.PI;
}
// The screen's buttons and panels by the game's own wiring, else by name.
const addresses = {
  PlayButton: { ref: 'CarChange.playButton' }, Gas: { ref: 'VehicleController.gasButton' },
  Brake: { ref: 'VehicleController.brakeButton' }, Left: { ref: 'VehicleController.leftButton' },
  Right: { ref: 'VehicleController.rightButton' }, GameOverPanel: { ref: 'LevelManager.GameOverPanel' },
  LevelCompletePanel: { ref: 'LevelManager.LevelComplete' }, PauseButton: { ref: 'LevelManager.pauseButton' },
};
const address = (a) => (typeof a === 'string' ? addresses[a] || { name: a } : a);
const lookCommands = [{ cmd: 'engine' }, { cmd: 'object', tag: 'Player' }, { cmd: 'object', ...address('LevelCompletePanel') },
                      { cmd: 'object', ...address('GameOverPanel') }];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const quantile = (values, q) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
};

// ---- the two ways of playing: the same person, two devices -------------------------------------
async function touchDevice() {
  const h = await import('../tests/web/harness.mjs');
  const site = await h.startSite();
  const browser = await h.launchBrowser(h.PHONE);
  const page = await h.openGame(browser, site.url, h.PHONE);
  // The page's frame times, as the browser draws them.
  await page.evaluate(() => {
    window.playFrames = [];
    let last = performance.now();
    const tick = (now) => { window.playFrames.push(now - last); last = now; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  const cdp = await page.createCDPSession();
  // id -> point. The DevTools protocol matches the points of an event by their order, and its
  // touchEnd lifts every finger: a finger lifted alone is all lifted and the others put back.
  const fingers = new Map();
  const send = (type) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [...fingers].sort(([a], [b]) => a - b)
      .map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 6, radiusY: 6, force: 1 })) });
  const centre = (name) => h.centreOf(page, address(name));
  const shown = async (name) => (await h.command(page, { cmd: 'object', ...address(name) })).activeInHierarchy;
  const buttons = {};
  return {
    command: (c) => h.command(page, c),
    shown,
    // What the player sees in one glance: the clock, the car and whether a panel is up, read in
    // one visit to the page, as a person sees it all at once.
    look: () => page.evaluate((cmds) => cmds.map((c) => Module.dunebolt.command(JSON.stringify(c))), lookCommands),
    async tap(what) {
      await sleep(1000 * reaction());  // a person sees the button, then taps it
      const p = await centre(what);
      await this.liftAll();
      fingers.set(9, p);
      await send('touchStart');
      await sleep(1000 * tapLength());
      fingers.delete(9);
      await send('touchEnd');
    },
    async reach() {
      await h.reach(page, 'SelectCarScene');
      await h.skipVideo(page);
      await this.tap('Canvas/Play');
      await h.reach(page, 'SelectLevel');
      if (level === 1) {
        await this.tap({ ref: 'SelectLevelManager.Level1_Button' });
      } else {
        // A level a new player has not unlocked yet: chosen as the carousel would choose it.
        await h.command(page, { cmd: 'set', static: 'SelectLevelManager.Level1_Play', value: false });
        await h.command(page, { cmd: 'set', static: `SelectLevelManager.Level${level}_Play`, value: true });
        await h.command(page, { cmd: 'load', scene: 'Car1_Level' });
      }
      await h.waitFor(page, 'the course', async () => (await h.scene(page)) === 'Car1_Level', 60000);
      for (const n of ['Gas', 'Brake', 'Left', 'Right']) buttons[n] = null;
    },
    async step() { await sleep(30); },
    async press(control, down) {
      // The right thumb: on gas, on brake (slid across) or lifted; the left: on an arrow or lifted.
      if (!buttons[control]) buttons[control] = await centre(control);
      const id = control === 'Gas' || control === 'Brake' ? 1 : 2;
      if (down) {
        const had = fingers.has(id);
        fingers.set(id, buttons[control]);
        await send(had ? 'touchMove' : 'touchStart');
      } else if (fingers.has(id)) {
        fingers.delete(id);
        await send('touchEnd');
        if (fingers.size) await send('touchStart');
      }
    },
    // A full-screen card (the offline interstitial) holds the game's frames: the player taps its
    // Close, laid out on the card in units of a 1440x1080 area fitted to the screen.
    async clearCard() {
      const from = (await h.command(page, { cmd: 'engine' })).frame;
      await h.pageFrames(page, 4);
      if ((await h.command(page, { cmd: 'engine' })).frame !== from) return;
      const close = await page.evaluate(() => {
        const c = Module.canvas, ratio = c.width / c.getBoundingClientRect().width;
        const u = Math.min(c.width / 1440, c.height / 1080);
        return { x: c.width / 2 / ratio, y: (c.height / 2 + 275 * u) / ratio };
      });
      await this.screenshot(`${input}-level${level}-seed${seedArg}-card.png`);
      await sleep(1000 * reaction());
      fingers.set(9, close);
      await send('touchStart');
      await sleep(1000 * tapLength());
      fingers.delete(9);
      await send('touchEnd');
    },
    async liftAll() {
      if (!fingers.size) return;
      fingers.clear();
      await send('touchEnd');
    },
    async frameTimes() { return page.evaluate(() => window.playFrames.splice(0)); },
    screenshot: (name) => page.screenshot({ path: path.join(shots, name) }),
    async close() { await browser.close(); site.server.close(); },
    async ensureButtons() { for (const n of Object.keys(buttons)) buttons[n] = await centre(n); },
  };
}

async function keysDevice() {
  if (!process.env.DISPLAY) throw new Error('keys: no X display (run under xvfb-run)');
  const binary = process.env.DUNEBOLT_BINARY || path.join(repo, 'build', 'dunebolt');
  const profile = mkdtempSync(path.join(tmpdir(), 'dunebolt-play-'));
  const game = spawn(binary, ['--automation', '--offline-services', '--size', '1280x720', '--profile', profile, '--car', '1', '--level', String(level)],
                     { stdio: ['pipe', 'pipe', 'inherit'] });
  const replies = [], waiting = [];
  readline.createInterface({ input: game.stdout }).on('line', (line) => {
    let j;
    try { j = JSON.parse(line); } catch { return; }
    if (j.event) return;
    if (waiting.length) waiting.shift()(j); else replies.push(j);
  });
  const command = (c) => new Promise((resolve, reject) => {
    waiting.push((j) => (j.ok ? resolve(j) : reject(new Error(`${JSON.stringify(c)} -> ${JSON.stringify(j)}`))));
    game.stdin.write(JSON.stringify(c) + '\n');
  });
  const xdo = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
  const keyOf = { Gas: 'Up', Brake: 'Down', Left: 'Left', Right: 'Right' };
  const held = new Set();
  // The game's frames run on real time: each frame's length is the time since the last one. On a
  // machine too busy for that, DUNEBOLT_PLAY_FRAME=0.0333 steps the game in frames of that length
  // instead, as a phone that holds its frame rate would (the player's timing is the game's clock).
  const fixedFrame = Number(process.env.DUNEBOLT_PLAY_FRAME) || 0;
  let last = performance.now();
  const frames = [];
  const frame = async () => {
    const now = performance.now(), dt = fixedFrame || Math.min(0.1, Math.max(0.001, (now - last) / 1000));
    frames.push(now - last);
    last = now;
    await command({ cmd: 'step', frames: 1, dt });
  };
  const shown = async (name) => (await command({ cmd: 'object', ...address(name) })).activeInHierarchy;
  const key = async (k, down) => { xdo(down ? 'keydown' : 'keyup', k); await frame(); };
  return {
    command,
    shown,
    look: () => Promise.all(lookCommands.map(command)),
    async tap(name) {
      if (name === 'PauseRestartButton') return void (await command({ cmd: 'click', name }));  // no key of its own
      const k = { GameOverRestartButton: 'r', PauseButton: 'p', Escape: 'Escape' }[name] || 'Return';
      for (let t = performance.now(); performance.now() - t < 300;) await frame();
      await key(k, true);
      for (let t = performance.now(); performance.now() - t < 300;) await frame();
      await key(k, false);
    },
    async reach() {
      await command({ cmd: 'load', scene: 'Car1_Level' });
      await frame();
      const window = xdo('search', '--sync', '--pid', String(game.pid)).split('\n').pop();
      xdo('windowfocus', '--sync', window);
    },
    step: frame,
    async press(control, down) {
      if (down === held.has(control)) return;
      // Gas and brake share a foot: one of them at a time.
      if (down && (control === 'Gas' || control === 'Brake')) await this.press(control === 'Gas' ? 'Brake' : 'Gas', false);
      if (down) held.add(control); else held.delete(control);
      xdo(down ? 'keydown' : 'keyup', keyOf[control]);
    },
    async liftAll() { for (const c of [...held]) await this.press(c, false); },
    async clearCard() {
      const from = (await command({ cmd: 'engine' })).frame;
      await frame();
      await frame();
      if ((await command({ cmd: 'engine' })).frame !== from) return;
      await this.screenshot(`${input}-level${level}-seed${seedArg}-card.png`);
      await this.tap('Escape');
    },
    async frameTimes() { return frames.splice(0); },
    async screenshot(name) { await command({ cmd: 'screenshot', path: path.join(shots, name) }).catch(() => {}); },
    async close() { game.stdin.end(); await new Promise((r) => game.on('exit', r)); },
    async ensureButtons() {},
  };
}

// ---- one try: from Play to a finish, a crash or a stall ------------------------------------------
async function until(device, name, seconds = 30) {
  for (const end = performance.now() + seconds * 1000; !(await device.shown(name));) {
    if (performance.now() > end) {
      await device.screenshot(`${input}-level${level}-seed${seedArg}-no-${name}.png`);
      throw new Error(`${name} did not show in ${seconds} s (${JSON.stringify(await device.command({ cmd: 'engine' }))})`);
    }
    await device.clearCard();
    await device.step();
  }
}

async function drive(device, tryNumber) {
  await until(device, 'PlayButton');
  await device.tap('PlayButton');
  await until(device, 'Gas');
  await device.ensureButtons();
  const seen = [];  // what the player saw, oldest first: {t, x, z, yaw, speed}
  // The player's clock is the game's: on a machine too slow for real time the game runs slower,
  // and so does the player, as on a phone fast enough for it.
  const gameTime = async () => (await device.command({ cmd: 'engine' })).time;
  const start = await gameTime(), startReal = performance.now();
  let steering = null, steeringSince = 0, pedal = null, lastProgress = { t: 0, s: -1 }, react = reaction(), minTap = tapLength();
  let reason = null, lastOnRoad = { i: 0, t: 0 }, movingAt = 0;
  for (;;) {
    await device.step();
    const [engine, car, finishedPanel, crashedPanel] = await device.look();
    const t = engine.time - start;
    const v = car.velocity || [0, 0, 0];
    seen.push({ t, x: car.position[0], y: car.position[1], z: car.position[2], yaw: headingOf(car.rotation), speed: Math.hypot(v[0], v[2]) });
    {
      // where the car last was on the road (the car rides about 0.27 m above a waypoint's height)
      const here = alongRoad(car.position[0], car.position[2]), a = road[here.i], b = road[here.i + 1] || a;
      if (Math.abs(car.position[1] - (a.y + here.t * (b.y - a.y) + 0.27)) < 1.2 && here.d < 6) lastOnRoad = here;
    }
    if (finishedPanel.activeInHierarchy) { reason = 'finished'; break; }
    if (crashedPanel.activeInHierarchy) { reason = 'crashed'; break; }
    // A car that does not move under a held gas pedal: the press has not taken (a card that came
    // and went ends the presses on the game's buttons). A person lifts the fingers and presses again.
    if (pedal !== 'Gas' || Math.hypot(v[0], v[2]) > 0.5) movingAt = t;
    else if (t - movingAt > 1.5) {
      await device.liftAll();
      pedal = steering = null;
      movingAt = t;
      continue;
    }
    // What the player reacts to now is what was there a reaction time ago.
    const old = seen.findLast((s) => s.t <= t - react) || seen[0];
    const at = alongRoad(old.x, old.z);
    const progress = at.i + at.t;
    if (progress > lastProgress.s + 0.05) lastProgress = { t, s: progress };
    if (t - lastProgress.t > 20 || t > 150) { reason = 'stalled'; break; }
    // A person also sees the car swinging and where it will point by the time a press acts:
    // the heading a little on at the rate it turned over the last tenth of a second seen. And a
    // person knows what their own fingers did since: a swing seen while the key was still down
    // goes on only until the key came up, then dies away within a tenth of a second or so (the
    // car settles when let go, which a player feels within the first seconds of driving it).
    const before = seen.findLast((s) => s.t <= old.t - 0.1) || old;
    const rate = old.t > before.t ? wrap(old.yaw - before.yaw) / (old.t - before.t) : 0;
    const swing = steering ? react : Math.min(react, Math.max(0, steeringSince - old.t) + 0.1);
    const ahead = pointAhead(at, 7 + 0.7 * old.speed);
    const wanted = (Math.atan2(ahead.x - old.x, ahead.z - old.z) * 180) / Math.PI;
    const error = wrap(wanted - (old.yaw + rate * swing));
    // The slowest bend within the next two seconds sets the speed, as its boards come into view.
    const bend = Math.min(...[0.5, 1, 1.5, 2].map((s) => pointAhead(at, old.speed * s).speed));
    // Steering: press towards the road when it is clearly off, keep a press at least a tap long,
    // let go once the car points at the road again (as seen a reaction time ago).
    const side = error > 0 ? 'Right' : 'Left';
    if (steering && t - steeringSince >= minTap && (Math.abs(error) < 2 || side !== steering)) {
      await device.press(steering, false);
      steering = null;
      steeringSince = t;
      react = reaction();
    } else if (!steering && Math.abs(error) > 5 && t - steeringSince >= react) {
      steering = side;
      steeringSince = t;
      minTap = tapLength();
      await device.press(side, true);
    }
    // Pedals: gas up to the speed the road ahead takes, off above it, brake well above it.
    const want = old.speed > bend * 1.15 ? 'Brake' : old.speed > bend * 1.02 ? null : 'Gas';
    if (want !== pedal) {
      if (pedal) await device.press(pedal, false);
      if (want) await device.press(want, true);
      pedal = want;
    }
    if (process.env.DUNEBOLT_PLAY_TRACE && Math.floor(t * 4) !== Math.floor((seen.at(-2)?.t ?? -1) * 4)) {
      console.error(JSON.stringify({ t: Number(t.toFixed(2)), x: Number(old.x.toFixed(2)), y: Number(seen.at(-1).y.toFixed(2)), z: Number(old.z.toFixed(1)),
        yaw: Number(old.yaw.toFixed(1)), error: Number(error.toFixed(1)), speed: Number(old.speed.toFixed(1)), steering, pedal }));
    }
    if (tryNumber === 1 && Math.abs(t - 6) < 0.05) await device.screenshot(`${input}-level${level}-seed${seedArg}-driving.png`);
  }
  await device.liftAll();
  if (reason !== 'finished') learnFrom(lastOnRoad);
  const seconds = (await gameTime()) - start, realSeconds = (performance.now() - startReal) / 1000;
  await device.screenshot(`${input}-level${level}-seed${seedArg}-try${tryNumber}-${reason}.png`);
  return { try: tryNumber, finished: reason === 'finished', reason, seconds: Number(seconds.toFixed(1)), realSeconds: Number(realSeconds.toFixed(1)),
           reached: `${(alongRoad(seen.at(-1).x, seen.at(-1).z).i + 1)}/${road.length - 1}` };
}

const device = input === 'touch' ? await touchDevice() : await keysDevice();
const results = [], presses = [];
let frameTimes = [];
try {
  await device.reach();
  for (let n = 1; n <= maxTries; ++n) {
    if (n > 1) {
      // Crashed: RESTART on the game-over panel; stalled: pause, then RESTART on the pause panel.
      // Whatever comes up in between (a card, a panel left standing) the player deals with as
      // seen, and each press is counted.
      let end = performance.now() + 60000;
      let idle = performance.now();
      while (!(await device.shown('PlayButton'))) {
        if (performance.now() > end) {
          // Nothing on screen leads back: the player starts the level again from outside.
          if (presses.includes('stuck')) throw new Error('no way back to the Play button');
          await device.screenshot(`${input}-level${level}-seed${seedArg}-try${n}-stuck.png`);
          const state = {};
          for (const name of ['GameOverPanel', 'PauseButton', 'GameOverRestartButton', 'PauseRestartButton'])
            state[name] = await device.shown(name);
          console.log(JSON.stringify({ stuck: state, engine: await device.command({ cmd: 'engine' }) }));
          presses.push('stuck');
          await device.command({ cmd: 'load', scene: 'Car1_Level' });
          end = performance.now() + 60000;
        }
        await device.clearCard();
        const restart = ((await device.shown('GameOverRestartButton')) ? 'GameOverRestartButton'
            : (await device.shown('PauseRestartButton')) ? 'PauseRestartButton' : null);
        if (restart) {
          presses.push(restart);
          await device.tap(restart);
          idle = performance.now();
        } else if (performance.now() - idle > 3000 && (await device.shown('PauseButton'))) {
          presses.push('PauseButton');
          await device.tap('PauseButton');
          idle = performance.now();
        }
        await device.step();
      }
      if (presses.length > 1) await device.screenshot(`${input}-level${level}-seed${seedArg}-try${n}-restart.png`);
    }
    const r = { ...(await drive(device, n)), restartPresses: presses.splice(0).join(' ') || undefined };
    frameTimes = frameTimes.concat(await device.frameTimes());
    results.push(r);
    console.log(JSON.stringify(r));
    if (r.finished) break;
  }
} finally {
  await device.close();
}
const finishedOn = results.find((r) => r.finished)?.try ?? null;
console.log(JSON.stringify({ input, level, seed: Number(seedArg), tries: finishedOn ?? `>${maxTries}`,
  frameMs: { median: Number(quantile(frameTimes, 0.5).toFixed(1)), p95: Number(quantile(frameTimes, 0.95).toFixed(1)), frames: frameTimes.length } }));
