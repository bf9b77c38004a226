// The offline copy of the game: every file of the page is cached when the worker installs, and
// served from the cache first, so the game starts with no network. A new build (a new version
// below, written by scripts/build-web) caches itself anew and drops the old copy.
const CACHE = 'dunebolt-@BUILD_VERSION@';
const FILES = ['./', 'index.html', 'dunebolt.js', 'dunebolt.wasm', 'dunebolt.data', 'manifest.webmanifest',
               'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('dunebolt-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
