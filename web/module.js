// Runs inside dunebolt.js before the game's runtime starts: the canvas, the QA console bridge,
// and the page's side of links, sharing and motion (the saves: web/saves.js).
/* global Module */
Module.canvas = Module.canvas || document.getElementById('canvas');

// The QA console: Module.dunebolt.command('{"cmd":"engine"}') returns the reply (an object);
// every event line goes to Module.dunebolt.onEvent(event) when set, else to the console.
Module.dunebolt = {
  onEvent: null,
  command: function (line) {
    if (typeof line !== 'string') line = JSON.stringify(line);
    var reply = Module.ccall('dunebolt_command', 'string', ['string'], [line]);
    return reply ? JSON.parse(reply) : null;
  },
  deliver: function (line) {
    var event;
    try { event = JSON.parse(line); } catch (e) { event = { event: 'log', level: 'error', text: line }; }
    if (Module.dunebolt.onEvent) { Module.dunebolt.onEvent(event); return; }
    if (event.event === 'log') {
      if (event.level === 'error') console.error('dunebolt: ' + event.text);
      else console.log('dunebolt: ' + event.text);
    }
  },
  tiltMode: false
};

// Links: a new tab that gets no handle on the game's page.
Module.duneboltOpenUrl = function (url) {
  window.open(url, '_blank', 'noopener,noreferrer');
};

// Sharing: the browser's share sheet (1), else the clipboard (2), else nothing (0). The sheet
// gets the text's link as the link it shares, so that the target shows it as one.
Module.duneboltShare = function (subject, text) {
  if (navigator.share) {
    var link = /https?:\/\/[^\s]+/.exec(text);
    var shared = { title: subject, text: text };
    if (link) {
      shared.url = link[0];
      shared.text = (text.slice(0, link.index) + text.slice(link.index + link[0].length)).replace(/\s+$/, '');
    }
    navigator.share(shared).catch(function () {});  // closed by the player: nothing to do
    return 1;
  }
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(text).catch(function () {});
    return 2;
  }
  var area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.appendChild(area);
  area.select();
  var copied = false;
  try { copied = document.execCommand('copy'); } catch (e) { copied = false; }
  document.body.removeChild(area);
  return copied ? 2 : 0;
};

// Tilt steering: the acceleration including gravity along the device's axes, turned into the
// screen's axes for the current orientation, goes to the game's accelerometer input.
Module.duneboltMotion = function (event) {
  var a = event.accelerationIncludingGravity;
  if (!a || a.x === null || a.y === null || !Module.calledRun) return;
  var angle = (screen.orientation && typeof screen.orientation.angle === 'number') ? screen.orientation.angle
    : (typeof window.orientation === 'number' ? window.orientation : 0);
  angle = ((angle % 360) + 360) % 360;
  var x = a.x, y = a.y;
  if (angle === 90) { x = -a.y; y = a.x; }
  else if (angle === 180) { x = -a.x; y = -a.y; }
  else if (angle === 270) { x = a.y; y = -a.x; }
  Module.ccall('dunebolt_device_motion', null, ['number', 'number', 'number'], [x, y, a.z || 0]);
};
window.addEventListener('devicemotion', Module.duneboltMotion);

// The first tap: sound may start, the game goes fullscreen in landscape; the first tap while
// tilt steering is chosen asks for the motion sensor where the browser wants permission.
(function () {
  var startedAudio = false, wentFullscreen = false, askedMotion = false;
  function firstTaps(event) {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume().catch(function () {});
    else if (sdl && sdl.audioContext) startedAudio = true;
    if (!wentFullscreen && event.type === 'touchend') {
      wentFullscreen = true;
      var root = document.documentElement;
      if (root.requestFullscreen && !document.fullscreenElement) {
        root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
          // A phone plays in landscape; a tablet (600 CSS px or more both ways) either way up.
          var phone = Math.min(screen.width, screen.height) < 600;
          if (phone && screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
        }).catch(function () {});  // a browser that will not: the page stays as it is
      }
    }
    if (!askedMotion && Module.dunebolt.tiltMode && typeof DeviceMotionEvent !== 'undefined' &&
        typeof DeviceMotionEvent.requestPermission === 'function') {
      askedMotion = true;
      // Refused: the game says so and steers with the buttons.
      var refused = function () { Module.ccall('dunebolt_motion_refused', null, [], []); };
      DeviceMotionEvent.requestPermission().then(function (state) { if (state !== 'granted') refused(); }, refused);
    }
    if (startedAudio && wentFullscreen && (askedMotion || !Module.dunebolt.tiltMode)) return;
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, firstTaps, { capture: true, passive: true });
  });
})();

// Shared ghosts. SHARE on a finished level shares this page's address with "#ghost=<run>" on the
// end (the share sheet, else the clipboard: 1, 2, or 0 for neither), and a page opened from
// such a link hands the run to the game as it starts, dropping the fragment from the address
// so a reload does not offer it again.
Module.duneboltShareFragment = function (fragment) {
  var url = location.origin + location.pathname + location.search + '#' + fragment;
  if (navigator.share) {
    navigator.share({ url: url }).catch(function () {});
    return 1;
  }
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(url).catch(function () {});
    return 2;
  }
  return 0;
};
Module.duneboltTakeGhostLink = function () {
  var found = /(?:^#|&)ghost=([A-Za-z0-9_-]*)/.exec(location.hash || '');
  if (!found) return '';
  if (history.replaceState) history.replaceState(null, '', location.pathname + location.search);
  return found[1] || '-';
};
