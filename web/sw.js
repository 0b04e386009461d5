// sw.js: the page's service worker. It keeps the files of one build of the page in a cache named
// after the build, each checked against the build's digest, and serves the page from there, so
// that after one visit the page loads and plays without the network. Every copy it serves is
// checked again: a damaged one alone is dropped, and the network's copy, once it answers, takes
// its place; offline, every sound copy still serves, and a page that cannot be had shows the
// game's panel that it could not be loaded. A copy that cannot be kept (the storage full) never
// costs an answer. A new build installs a cache of its own (or none at all, when a file cannot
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

// The response, when its body is this build's file name (a body that cannot be read is not).
async function checked(response, name) {
  if (!response || !response.ok) return null;
  try {
    return (await sha256(await response.clone().arrayBuffer())) === FILES[name] ? response : null;
  } catch (error) {
    return null;
  }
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
    const puts = await Promise.allSettled(names.map((name, i) => cache.put(address(name), responses[i])));
    const failed = puts.find((put) => put.status === 'rejected');
    if (failed) throw failed.reason;
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

self.addEventListener('install', (event) => event.waitUntil(keep()));

// The build kept anew, once at a time, after its cache was found gone.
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

// Offline with no sound copy of the page: the panel the page itself shows when the game cannot be
// loaded, in the page's style (page.css, from its own copy).
const PANEL = `<!doctype html>
<html lang="ro"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Turnurile din Hanoi</title><link rel="stylesheet" href="page.css?v=${BUILD}"></head>
<body><div id="view"><main id="game"><div id="failed" class="panel" role="alert">
<p>Jocul nu a putut fi încărcat. <span lang="en">The game could not be loaded.</span></p>
<button id="reload" type="button" autofocus onclick="location.reload()">Reîncarcă pagina <span lang="en">Reload the page</span></button>
</div></main></div></body></html>
`;

// Keeps a checked copy in this build's cache, where there is one (never making anew a cache the
// page has just dropped); a copy the storage cannot take is not kept, and nothing else fails.
async function store(name, response) {
  try {
    if (await caches.has(CACHE)) await (await caches.open(CACHE)).put(address(name), response);
  } catch (error) {
    // The answer has gone to the page already; the copy is asked for again at the next use.
  }
}

// The kept copy of a file, checked. A damaged copy is dropped alone; a missing one, a damaged one
// and a licence text read for the first time come from the network, checked, and are kept. With
// the build's cache gone, the build is kept anew. When the network has no copy of this build's
// either, its own answer; offline, an error (the page then shows its panel), or the panel itself
// in the page's place.
async function answer(event, name) {
  const copy = await caches.match(address(name), { cacheName: CACHE });
  if (copy && (await checked(copy, name))) return copy;
  if (copy) {
    await (await caches.open(CACHE)).delete(address(name));
  } else if (!WHEN_READ(name) && !(await caches.has(CACHE))) {
    event.waitUntil(keepAgain());
  }
  const response = await fetchChecked(name).catch(() => null);
  if (response) {
    event.waitUntil(store(name, response.clone()));
    return response;
  }
  try {
    return await fetch(event.request);
  } catch (error) {
    if (name !== 'index.html') throw error;
    return new Response(PANEL, { status: 503, headers: { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' } });
  }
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
