// sw.js: the page's service worker. It keeps every file of one build of the page in a cache named
// after the build, each checked against the build's digest, and serves the page from there, so
// that after one visit the page loads and plays without the network. A new build installs a
// cache of its own, and takes over (dropping the old cache) when a page that has loaded all its
// files asks it to. A file asked for with a build's tag (?v=BUILD) comes from that build's cache
// or not at all: a page never mixes the files of two builds.
'use strict';

const BUILD = '@BUILD@';
const FILES = @SITE_FILES@; // every file of the build: its name in the page's folder, its SHA-256
const CACHE = `hanoi-${BUILD}`;
const SCOPE = new URL(self.registration.scope);

const address = (name) => new URL(name, SCOPE).href;

async function sha256(body) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// A file of this build: a copy with its digest from a cache (this build's, or an earlier one's
// where the file has not changed), or else the network's, checked.
async function fetchChecked(name) {
  for (const key of [CACHE, ...(await caches.keys()).filter((key) => key.startsWith('hanoi-') && key !== CACHE)]) {
    const copy = await caches.match(address(name), { cacheName: key });
    if (copy && (await sha256(await copy.clone().arrayBuffer())) === FILES[name]) return copy;
  }
  const response = await fetch(new Request(`${address(name)}?v=${BUILD}`, { cache: 'reload' }));
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const body = await response.arrayBuffer();
  if ((await sha256(body)) !== FILES[name]) throw new Error(`${name} is not this build's`);
  return new Response(body, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(Object.keys(FILES).map(async (name) => cache.put(address(name), await fetchChecked(name))));
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key.startsWith('hanoi-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

// The page's files from the cache of the build they are asked for; anything else from the network.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== SCOPE.origin || !url.pathname.startsWith(SCOPE.pathname)) return;
  const name = decodeURIComponent(url.pathname.slice(SCOPE.pathname.length)) || 'index.html';
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  const build = url.searchParams.get('v') || BUILD;
  event.respondWith((async () => {
    // A lookup by name, never caches.open, which would make anew a cache the page has just dropped.
    const copy = await caches.match(address(name), { cacheName: `hanoi-${build}` });
    if (copy) return copy;
    if (build !== BUILD) return new Response(null, { status: 410, statusText: 'Another build' });
    return fetch(event.request);
  })());
});
