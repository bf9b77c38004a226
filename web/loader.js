// The page's start: the game's code (dunebolt.wasm) and data (dunebolt.data) are fetched side by
// side under one progress bar that counts both; the code is compiled while it arrives, and
// dunebolt.js runs once the data is in. The game then starts a step a frame (its fonts, its GL
// context, sound, renderer, saves, first scene: Module.duneboltStart), the bar's last stretch;
// the bar goes once the game's first frame is drawn. On a first visit, what was fetched goes straight into
// the offline copy, and the service worker is registered once it is there: it fetches only what
// is still missing instead of every file again. Sizes and the build's name are written in by
// scripts/build-web.
/* global Module */
(function () {
  var BUILD = '@BUILD_VERSION@';
  var FILES = { 'dunebolt.wasm': Number('@WASM_BYTES@'), 'dunebolt.data': Number('@DATA_BYTES@') };
  var TYPES = { 'dunebolt.wasm': 'application/wasm', 'dunebolt.data': 'application/octet-stream' };
  var loaded = { 'dunebolt.wasm': 0, 'dunebolt.data': 0 };
  var DOWNLOADS = 0.85;  // the bar's share of the downloads; the game's start steps fill the rest
  var started = 0;       // the share of the start steps run (0..1)
  var bar = document.getElementById('progress');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var loading = document.getElementById('loading');
  // A page not yet under the worker's control fetched its files from the network: keep them.
  var keep = window.isSecureContext && 'caches' in window && 'serviceWorker' in navigator && !navigator.serviceWorker.controller;
  var kept = [];

  function show() {
    var total = 0, done = 0;
    Object.keys(FILES).forEach(function (name) {
      total += FILES[name];
      done += Math.min(loaded[name], FILES[name]);
    });
    var fetched = total > 0 ? done / total : 0;
    var percent = Math.floor(100 * (DOWNLOADS * fetched + (1 - DOWNLOADS) * started));
    fill.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
    status.textContent = fetched < 1 ? 'Loading' : 'Starting';
  }

  // The game's calls as it starts (src/app/WebGame.cpp).
  Module.duneboltStart = {
    progress: function (fraction) {
      started = Math.max(started, Math.min(1, fraction));
      show();
    },
    finished: false,
    done: function () {
      Module.duneboltStart.finished = true;
      started = 1;
      show();
      loading.style.display = 'none';
    },
    failed: function (why) { failed(why); }
  };

  function failed(why) {
    loading.classList.add('failed');
    status.textContent = 'The game could not be loaded (' + why + '). Check the connection and reload the page.';
  }

  // The file as a response whose body counts what has arrived (the bytes as the game gets them,
  // whatever the network's compression), and is kept for the offline copy on a first visit.
  function fetchCounted(name) {
    return fetch(name, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      var headers = { 'Content-Type': TYPES[name] };
      if (!response.body || typeof TransformStream === 'undefined') {
        loaded[name] = FILES[name];
        show();
        return response;
      }
      var body = response.body.pipeThrough(new TransformStream({
        transform: function (chunk, out) {
          loaded[name] += chunk.byteLength;
          show();
          out.enqueue(chunk);
        }
      }));
      if (keep) {
        var two = body.tee();
        body = two[0];
        kept.push(caches.open('dunebolt-' + BUILD).then(function (cache) {
          return cache.put(name, new Response(two[1], { headers: headers }));
        }));
      }
      return new Response(body, { headers: headers });
    });
  }

  // A browser's first audio context waits on the page's thread for the browser's sound service
  // to start (some 50 ms); asked for the sound devices now, the service starts while the files
  // arrive, and the game's sound opens at once when its step comes.
  if (navigator.mediaDevices && navigator.mediaDevices.enumerateDevices)
    navigator.mediaDevices.enumerateDevices().catch(function () {});

  var code = fetchCounted('dunebolt.wasm').then(function (response) {
    // The response is made here with the type compiling while streaming needs.
    if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(response);
    return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
  });
  var data = fetchCounted('dunebolt.data').then(function (response) { return response.arrayBuffer(); });

  // The runtime instantiates the compiled code with its imports, and takes the data as it is.
  Module.instantiateWasm = function (imports, receive) {
    code.then(function (module) {
      return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
    }).catch(function (e) {
      failed(String(e && e.message ? e.message : e));
    });
    return {};
  };
  // The game reads its images and sounds itself: the runtime need not decode them first.
  Module.noImageDecoding = true;
  Module.noAudioDecoding = true;

  data.then(function (bytes) {
    Module.getPreloadedPackage = function () { return bytes; };
    var script = document.createElement('script');
    script.src = 'dunebolt.js';
    script.onerror = function () { failed('dunebolt.js did not load'); };
    document.body.appendChild(script);
  }).catch(function (e) {
    failed(String(e && e.message ? e.message : e));
  });
  code.catch(function (e) { failed(String(e && e.message ? e.message : e)); });

  // The offline copy: the worker, once what this visit fetched is kept.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    Promise.all([code, data]).then(function () { return Promise.all(kept); }).catch(function () {}).then(function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('dunebolt: no offline copy: ' + e); });
    });
  }
  show();
})();
