// sw.js: the page's service worker. It keeps the files of one build of the page in a cache named
// after the build, each checked against the build's digest, and serves the page from there, so
// that after one visit the page loads and plays without the network. Every copy it serves is
// checked again: a damaged one drops the cache, the network answers instead, and the build is
// kept anew meanwhile. A new build installs a cache of its own (or none at all, when a file cannot
// be had as the build has it), and takes over (dropping the old cache) when a page that has loaded
// all its files asks it to. The licence texts are kept when first read rather than at install.
'use strict';

const BUILD = '@BUILD@';
const FILES = @SITE_FILES@; // every file of the build: its name in the page's folder, its SHA-256
const CACHE = `hanoi-${BUILD}`;
const SCOPE = new URL(self.registration.scope);
const WHEN_READ = (name) => name.startsWith('fonts/');

const address = (name) => new URL(name, SCOPE).href;
// Where the page asks for a file: the page itself at the scope, the others tagged with the build.
const asked = (name) => (name === 'index.html' ? SCOPE.href : `${address(name)}?v=${BUILD}`);

async function sha256(body) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The response, when its body is this build's file name.
async function checked(response, name) {
  if (!response || !response.ok) return null;
  return (await sha256(await response.clone().arrayBuffer())) === FILES[name] ? response : null;
}

// A file of this build from the network, checked: as the page asked for it (where the browser's
// own cache may have it already), else anew.
async function fetchChecked(name) {
  const url = asked(name);
  const response = (await checked(await fetch(url, { cache: name === 'index.html' ? 'no-cache' : 'default' }), name))
    || (await checked(await fetch(url, { cache: 'reload' }), name));
  if (!response) throw new Error(`${name} is not this build's`);
  const body = await response.arrayBuffer();
  return new Response(body, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
}

// A file of this build from a cache (this build's, which the page may have filled, or an earlier
// one's where the file has not changed), or else from the network. Caches are looked up by name,
// never opened, which would make anew a cache the page has just dropped.
async function installed(name) {
  for (const key of (await caches.keys()).filter((key) => key.startsWith('hanoi-'))) {
    const copy = await checked(await caches.match(address(name), { cacheName: key }), name);
    if (copy) return copy;
  }
  return fetchChecked(name);
}

// Keeps every file of the build, or none: a failure leaves no cache behind.
async function keep() {
  try {
    const names = Object.keys(FILES).filter((name) => !WHEN_READ(name));
    const responses = await Promise.all(names.map(installed));
    const cache = await caches.open(CACHE);
    await Promise.all(names.map((name, i) => cache.put(address(name), responses[i])));
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

self.addEventListener('install', (event) => event.waitUntil(keep()));

// The build kept anew, once at a time, after its cache was found damaged or gone.
let keeping = null;
function keepAgain() {
  keeping ??= keep().catch(() => {}).finally(() => { keeping = null; });
  return keeping;
}

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key.startsWith('hanoi-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

// The kept copy of a file, checked; a licence text read for the first time, kept. A damaged copy
// drops the cache; one damaged or missing, the network answers and the build is kept anew.
async function answer(event, name) {
  const copy = await caches.match(address(name), { cacheName: CACHE });
  if (copy && (await checked(copy, name))) return copy;
  if (copy || !WHEN_READ(name)) {
    if (copy) await caches.delete(CACHE);
    event.waitUntil(keepAgain());
    return fetch(event.request);
  }
  const response = await fetchChecked(name).catch(() => null);
  if (!response) return fetch(event.request);
  if (await caches.has(CACHE)) await (await caches.open(CACHE)).put(address(name), response.clone());
  return response;
}

// The page's files from this build's cache; a navigation is to the page, whatever its tag; a
// file tagged with another build, and anything else, from the network.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== SCOPE.origin || !url.pathname.startsWith(SCOPE.pathname)) return;
  const name = decodeURIComponent(url.pathname.slice(SCOPE.pathname.length)) || 'index.html';
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  if (event.request.mode !== 'navigate' && (url.searchParams.get('v') ?? BUILD) !== BUILD) return;
  event.respondWith(answer(event, name));
});
