// The offline copy of the game: every file of the page is kept in one cache when the worker
// installs, and served from it first, so the game starts with no network. The page put what its
// first visit fetched into the same cache already (web/loader.js): only what is missing is
// fetched here, checked against the server's copy. A new build (a new version below, written by
// scripts/build-web) caches itself anew and drops the old copy.
const CACHE = 'dunebolt-@BUILD_VERSION@';
const FILES = ['./', 'loader.js', 'audio-worklet.js', 'dunebolt.js', 'dunebolt.wasm', 'dunebolt.data', 'manifest.webmanifest',
               'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(FILES.map((file) =>
    cache.match(file).then((hit) => hit || fetch(file, { cache: 'no-cache' }).then((response) => {
      if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
      return cache.put(file, response);
    }))))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('dunebolt-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page itself is kept as './': its other name is the same file.
const kept = (request) => {
  const url = new URL(request.url);
  if (url.pathname.endsWith('/index.html')) url.pathname = url.pathname.slice(0, -'index.html'.length);
  return url.href;
};

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(kept(request), { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
