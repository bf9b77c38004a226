// Runs inside dunebolt.js before the game's runtime starts: the page's side of the device the
// game is played on. The drawing buffer's pixel ratio (capped), the screen kept awake while the
// game asks for it (its sleep timeout of "never"), and the interruptions that pause a run: the
// tab hidden (another app, a call, the lock button) and a phone turned upright behind the
// "turn your device" prompt.
/* global Module */
Module.duneboltDevice = (function () {
  // A phone of three device pixels per CSS pixel draws at two: its full ratio would cost every
  // frame 2.25 times the pixels for a sharpness a player hardly sees on a screen that small.
  var kMaxPixelRatio = 2;

  var wake = { wanted: false, lock: null, asking: false, error: null };
  function takeWakeLock() {
    if (!wake.wanted || wake.lock || wake.asking || document.visibilityState !== 'visible' ||
        !navigator.wakeLock || typeof navigator.wakeLock.request !== 'function') return;
    wake.asking = true;
    navigator.wakeLock.request('screen').then(function (lock) {
      wake.asking = false;
      wake.error = null;
      if (!wake.wanted) { lock.release().catch(function () {}); return; }
      wake.lock = lock;
      // The browser lets go when the page is hidden: it is taken again when the page is back.
      lock.addEventListener('release', function () { if (wake.lock === lock) wake.lock = null; });
    }, function (e) {
      wake.asking = false;
      wake.error = String(e && e.name || e);  // refused (battery saver, a frame without the permission): the screen may sleep
    });
  }

  // The game is told whether it is seen: not while the tab is hidden, nor while the page's
  // prompt to turn the device covers it (index.html shows the prompt by its style). Out of
  // sight it is suspended and a run pauses; the pause panel waits for the player's return.
  var turn = null, turnShown = false, toldShown = null;
  function tell() {
    turnShown = !!turn && window.getComputedStyle(turn).display !== 'none';
    var shown = document.visibilityState === 'visible' && !turnShown;
    if (shown === toldShown || !Module.calledRun) return;
    toldShown = shown;
    Module.ccall('dunebolt_page_shown', null, ['number'], [shown ? 1 : 0]);
  }

  // A change of pixel ratio alone (the page moved to another screen, the browser's zoom) comes
  // with no resize of the page: the runtime sizes the drawing buffer again on a resize.
  function watchPixelRatio() {
    if (!window.matchMedia) return;
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function changed() {
      query.removeEventListener('change', changed);
      window.dispatchEvent(new Event('resize'));
      watchPixelRatio();
    });
  }

  function start() {
    watchPixelRatio();
    turn = document.getElementById('turn');
    if (turn && typeof ResizeObserver === 'function') new ResizeObserver(tell).observe(turn);
    window.addEventListener('resize', tell);
    window.addEventListener('orientationchange', tell);
    document.addEventListener('visibilitychange', function () {
      tell();
      if (document.visibilityState === 'visible') takeWakeLock();
    });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
  // A page opened upright, or in a tab behind, starts the game out of sight.
  Module.postRun = (Module.postRun || []).concat([tell]);

  return {
    wake: wake,
    pixelRatio: function () { return Math.min(window.devicePixelRatio || 1, kMaxPixelRatio); },
    keepAwake: function (on) {
      wake.wanted = on;
      if (on) { takeWakeLock(); return; }
      var lock = wake.lock;
      wake.lock = null;
      if (lock) lock.release().catch(function () {});
    },
    turnPromptShown: function () { return turnShown; }
  };
})();
