// site.test.js: the page around the game in headless Chromium (node --test): what it says, the
// end of the game, phones, the web app manifest and icons, offline play from the service worker's
// cache, a new build taking the cached one's place, and game files that fail to load.
// HANOI_WEB_BUILD is the web build's folder; CMAKE the cmake that names a changed build, as the
// web build does (web/site.cmake).
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { test } = require('node:test');
const { until } = require('./browser');
const { compress } = require('../../web/compress');
const { KEYS, WEB_SITE, withPage } = require('./game_page');

const CMAKE = process.env.CMAKE || 'cmake';
const WEB_SOURCE = path.join(__dirname, '..', '..', 'web');

// A copy of the web build's site in a folder of its own, which the caller removes.
function copySite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hanoi-site-'));
  fs.cpSync(WEB_SITE, dir, { recursive: true });
  return dir;
}

const buildOf = (dir) => /data-build="([0-9a-f]+)"/.exec(fs.readFileSync(path.join(dir, 'index.html'), 'utf8'))[1];

function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

// The network down (on) or back, for the page and for its service workers, whose own requests
// the page's emulation leaves alone (each worker in a session of its own, kept for the next call).
async function offline(page, on) {
  const conditions = { offline: on, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
  await page.client.Network.emulateNetworkConditions(conditions);
  page.workers ??= new Map();
  const { targetInfos } = await page.client.Target.getTargets();
  for (const { targetId } of targetInfos.filter((target) => target.type === 'service_worker')) {
    if (!page.workers.has(targetId)) {
      const { sessionId } = await page.client.Target.attachToTarget({ targetId, flatten: true });
      await page.client.send('Network.enable', {}, sessionId);
      page.workers.set(targetId, sessionId);
    }
    await page.client.send('Network.emulateNetworkConditions', conditions, page.workers.get(targetId));
  }
}

const controlled = (page) =>
  until(page.client, 'navigator.serviceWorker.controller !== null', 'the service worker to take the page over');

// Runs action, which loads the page anew, and waits for the new page's game to start.
async function reloadedBy(page, action) {
  await page.eval('window.__before = true');
  await action();
  await until(page.client, '!window.__before && document.readyState === "complete"', 'the page to load again');
  await page.started();
}

// PLAY, one disk, moved to the middle tower: the victory, announced beside the game, then the menu
// again.
async function winOneDisk(page, press) {
  await page.next('input');
  for (const [x, y] of [[400, 420], [250, 200]]) {
    await press(x, y); // >> PLAY, then the digit 1
    await page.next('input');
  }
  await press(250, 525); // the disk
  await page.next('input'); // taken, before the next click: two between the same polls count as one
  await press(650, 400); // the middle tower's peg
  await page.next('delay 3000');
  assert.match(await page.eval('document.getElementById("won").textContent'), /^Joc câștigat cu 1 disc: 1 mutare, numărul minim, în /);
  await page.next('input');
  assert.strictEqual(await page.eval('hanoi.moveLog()'), '1 2\n');
}

test('the page says what the game is, in Romanian and in English, and installs as an app', async () => {
  await withPage({ width: 1300, height: 740 }, async (page, site) => {
    const text = await page.eval(`(() => {
      const of = (selector) => [...document.querySelectorAll(selector)].map((e) => e.textContent).join(' ').replace(/\\s+/g, ' ');
      const about = document.getElementById('about').getBoundingClientRect();
      return { lang: document.documentElement.lang, heading: of('h1'), headingEn: of('h1 [lang=en]'),
               ro: of('#about [lang=ro]'), en: of('#about [lang=en]'), belowTheFold: about.top >= innerHeight }; })()`);
    assert.strictEqual(text.lang, 'ro');
    assert.match(text.heading, /^Turnurile din Hanoi/);
    assert.strictEqual(text.headingEn, 'The Towers of Hanoi');
    for (const [ro, en] of [['discul de sus al unui turn, apoi pe tija altui turn', 'top disk of a tower, then on another tower'],
      ['nu se trag', 'not dragged'], ['mutările făcute și numărul minim', 'moves made and the minimum'],
      ['orice tastă care scrie un caracter încheie jocul: o literă, o cifră, un semn, Spațiu, Enter, Esc sau Backspace',
        'any key that types a character ends the game: a letter, a digit, a sign, Space, Enter, Esc or Backspace'],
      ['Tab mută focalizarea la legăturile paginii, fără să încheie jocul', 'Tab moves the focus on to the page\'s links without ending the game'],
      ['Tastele sunt ale paginii (Spațiu o derulează) până când dați clic sau atingeți jocul, ori îi dați focalizarea cu Tab',
        'Keys belong to the page (Space scrolls it) until you click or tap the game, or give it the focus with Tab'],
      ['Sub joc, în timpul unui joc PLAY, se văd mutările făcute și minimul', 'Below the game, during a game of PLAY, you see the moves made and the minimum']]) {
      assert.ok(text.ro.includes(ro), `the caption lacks "${ro}": ${text.ro}`);
      assert.ok(text.en.includes(en), `the English caption lacks "${en}": ${text.en}`);
    }
    // The caption waits below the fold, one link away: the canvas keeps the window above the footer.
    assert.ok(text.belowTheFold);
    assert.deepStrictEqual([page.box.width, page.box.height], [1300, 700]);
    assert.ok(await page.centre('footer a[href="#about"]'), 'no link to the caption');

    await controlled(page);
    const manifest = await page.client.Page.getAppManifest();
    assert.deepStrictEqual(manifest.errors, []);
    const data = JSON.parse(manifest.data);
    assert.deepStrictEqual([data.name, data.display, data.orientation, data.icons.map((icon) => icon.sizes)],
      ['Turnurile din Hanoi', 'fullscreen', 'landscape', ['192x192', '512x512']]);
    assert.deepStrictEqual((await page.client.Page.getInstallabilityErrors()).installabilityErrors, []);

    // The icons are the game's picture (data/hanoi.svg): transparent rounded corners, and the
    // yellow disk, drawn at each size.
    const icons = await page.eval(`Promise.all(['icon-192.png', 'icon-512.png'].map(async (name) => {
      const bitmap = await createImageBitmap(await (await fetch(name)).blob());
      const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const at = (x, y) => [...context.getImageData(x * bitmap.width / 128, y * bitmap.height / 128, 1, 1).data];
      return { name, size: [bitmap.width, bitmap.height], corner: at(0, 0)[3], disk: at(24, 82) }; }))`);
    assert.deepStrictEqual(icons, [
      { name: 'icon-192.png', size: [192, 192], corner: 0, disk: [255, 255, 0, 255] },
      { name: 'icon-512.png', size: [512, 512], corner: 0, disk: [255, 255, 0, 255] },
    ]);
    // /favicon.ico: the picture at 16, 32 and 48 pixels, each image a PNG file.
    const favicon = await get(`${site.url}favicon.ico`);
    assert.strictEqual(favicon.status, 200);
    const images = [];
    for (let i = 0; i < favicon.body.readUInt16LE(4); ++i) {
      const entry = 6 + 16 * i, offset = favicon.body.readUInt32LE(entry + 12);
      images.push([favicon.body[entry], favicon.body.toString('latin1', offset + 1, offset + 4)]);
    }
    assert.deepStrictEqual(images, [[16, 'PNG'], [32, 'PNG'], [48, 'PNG']]);
  });
});

test('after one visit the page plays offline, and its end panel starts the game again with an empty log', async () => {
  await withPage({ width: 1300, height: 740, expected: [/ERR_INTERNET_DISCONNECTED/] }, async (page) => {
    await controlled(page);
    await offline(page, true);
    await page.reload();
    assert.strictEqual(await page.eval('fetch("not-of-the-page").then(() => "online", () => "offline")'), 'offline');
    await page.next('delay 3000');
    await winOneDisk(page, (x, y) => page.click(x, y));

    await page.key(KEYS.q);
    await until(page.client, 'hanoi.ended', 'the game to end');
    const end = await page.eval(`(() => {
      const panel = document.getElementById('end'), canvas = document.querySelector('canvas').getBoundingClientRect();
      const middle = document.elementFromPoint(canvas.left + canvas.width / 2, canvas.top + canvas.height / 2);
      return { text: document.getElementById('end-title').textContent, log: document.getElementById('end-log').textContent,
               over: panel.contains(middle), canvas: canvas.width > 0 }; })()`);
    assert.deepStrictEqual(end, { text: 'Jocul s-a încheiat. The game has ended.', log: 'Descarcă mutările (test.out)', over: true, canvas: true });
    await reloadedBy(page, async () => page.clickAt(await page.centre('#restart')));
    assert.strictEqual(await page.eval('hanoi.moveLog()'), '');
    assert.strictEqual(await page.eval('document.getElementById("end").hidden'), true);
  });
});

test('on a phone: a hint to turn it while upright, the whole screen when sideways, and taps that play', async () => {
  await withPage({ width: 390, height: 844, scale: 3, mobile: true }, async (page) => {
    // Upright: the picture as wide as the screen (its whole box), the hint and the full-screen
    // button right under it; no link or button under 48 pixels tall, a finger's size.
    await until(page.client, 'document.querySelector("canvas").width === 1170', 'the canvas at the screen\'s width');
    assert.deepStrictEqual(await page.measure(), { left: 0, top: 0, width: 390, height: 210, backing: [1170, 630] });
    const upright = await page.eval(`(() => {
      const hint = document.getElementById('turn'), r = hint.getBoundingClientRect();
      const button = document.getElementById('fullscreen').getBoundingClientRect();
      const canvas = document.querySelector('canvas').getBoundingClientRect();
      return { hint: getComputedStyle(hint).display !== 'none' && r.top >= canvas.bottom && r.top <= canvas.bottom + 16,
               text: hint.querySelector('p').textContent, button: button.height >= 48 && button.top >= canvas.bottom && button.bottom <= r.bottom,
               screen: r.bottom <= innerHeight,
               small: [...document.querySelectorAll('footer a, button')].filter((e) => e.offsetWidth > 0)
                 .filter((e) => e.getBoundingClientRect().height < 48).map((e) => e.id || e.textContent) }; })()`);
    assert.deepStrictEqual(upright, { hint: true, text: 'Rotiți dispozitivul pe orizontală pentru a juca. Turn your device sideways to play.',
      button: true, screen: true, small: [] });

    await page.resize({ width: 844, height: 390, scale: 3, mobile: true });
    await until(page.client, 'document.querySelector("canvas").width === 2532', 'the canvas at the screen\'s size');
    await page.measure();
    assert.deepStrictEqual(page.box, { left: 0, top: 0, width: 844, height: 390, backing: [2532, 1170] });
    assert.strictEqual(await page.eval('getComputedStyle(document.getElementById("turn")).display'), 'none');
    await winOneDisk(page, (x, y) => page.tap(x, y));
  });
});

// Each broken site: the page says that the game could not be loaded and offers a reload; the game
// never runs (no picture, no wait); no "Se încarcă…" is left.
const BROKEN = [
  { name: 'a truncated hanoi.data', spoil: (dir) => fs.truncateSync(path.join(dir, 'hanoi.data'), 400000) },
  { name: 'a zeroed hanoi.data', spoil: (dir) => fs.writeFileSync(path.join(dir, 'hanoi.data'), Buffer.alloc(fs.statSync(path.join(dir, 'hanoi.data')).size)) },
  { name: 'a missing hanoi.js', spoil: (dir) => fs.rmSync(path.join(dir, 'hanoi.js')), expected: [/404/] },
];
for (const c of BROKEN) {
  test(`a site with ${c.name}: the page says so, and nothing runs`, async () => {
    const dir = copySite();
    c.spoil(dir);
    compress(dir);
    try {
      await withPage({ root: dir, width: 1300, height: 740, start: false, expected: c.expected }, async (page) => {
        await until(page.client, 'document.getElementById("failed")?.hidden === false', 'the page to tell');
        const state = await page.eval(`({ text: document.querySelector('#failed p').textContent, waits: __test.waits.length,
          status: document.getElementById('status').textContent, reload: !!document.getElementById('reload').offsetWidth })`);
        assert.deepStrictEqual(state, { text: 'Jocul nu a putut fi încărcat. The game could not be loaded.', waits: 0, status: '', reload: true });
      });
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

// Answers the page's first request for a file whose address matches pattern with change(body,
// dir) ({ status, type, body }), body being the file as the site in dir has it, or lets it go on
// when change returns nothing; every other request goes on.
function answering(pattern, change) {
  return async (client, dir) => {
    let done = false;
    // Requests still paused when the test has ended and closed the browser are dropped.
    const reply = (request) => request.catch(() => {});
    client.Fetch.requestPaused(({ requestId, request }) => {
      const name = new URL(request.url).pathname.slice(1) || 'index.html';
      const answer = !done && pattern.test(request.url) && change(fs.readFileSync(path.join(dir, name)), dir);
      done ||= pattern.test(request.url);
      if (!answer) return reply(client.Fetch.continueRequest({ requestId }));
      const { status = 200, type = 'text/javascript', body } = answer;
      return reply(client.Fetch.fulfillRequest({ requestId, responseCode: status, body: Buffer.from(body || '').toString('base64'),
        responseHeaders: [{ name: 'Content-Type', value: type }, { name: 'X-Content-Type-Options', value: 'nosniff' }] }));
    });
    await client.Fetch.enable({ patterns: [{ urlPattern: '*' }] });
  };
}

// The next build, deployed into dir: a change to its style, the build named and compressed anew.
function deploy(dir) {
  fs.appendFileSync(path.join(dir, 'page.css'), '\nfooter { color: rgb(1, 2, 3); }\n');
  execFileSync(CMAKE, [`-DSITE=${dir}`, `-DSOURCE=${WEB_SOURCE}`, '-P', path.join(WEB_SOURCE, 'site.cmake')]);
  compress(dir);
}

// Replaces the cached copy of name with its first 1000 bytes.
const damage = (name) => `(async () => {
  const cache = await caches.open((await caches.keys()).find((key) => key.startsWith('hanoi-')));
  const url = new URL(${JSON.stringify(name)}, location.href).href;
  await cache.put(url, new Response((await (await cache.match(url)).arrayBuffer()).slice(0, 1000)));
})()`;

const keptBuild = `(async () => {
  const keys = (await caches.keys()).filter((key) => key.startsWith('hanoi-'));
  return { keys, workers: (await navigator.serviceWorker.getRegistrations()).length }; })()`;

// The page's files failing, each in a fresh browser. On a first visit (first: how the file fails)
// the page shows the reload panel and the game never runs. With a build kept (cached: what happens
// to it after a visit), every load still plays: a damaged copy drops the cache, the network
// answers, and the build is kept anew. A failed install keeps nothing and says so.
const FAILING = [
  { name: 'page.js answers 404', first: answering(/page\.js/, () => ({ status: 404, type: 'text/plain' })), expected: [/404/, /MIME type/] },
  { name: 'page.js answers 500', first: answering(/page\.js/, () => ({ status: 500, type: 'text/plain' })), expected: [/500/, /MIME type/] },
  { name: 'page.js cut short', first: answering(/page\.js/, (body) => ({ body: body.subarray(0, 3000) })), expected: [/integrity/] },
  { name: 'page.js of the wrong type', first: answering(/page\.js/, (body) => ({ body, type: 'text/plain' })), expected: [/MIME type/] },
  { name: 'page.js of another build, from a host that ignores the tag',
    first: answering(/page\.js/, (body) => ({ body: Buffer.concat([body, Buffer.from('\n// another build\n')]) })), expected: [/integrity/] },
  { name: 'the next build deployed between index.html and page.js',
    first: answering(/page\.js/, (body, dir) => deploy(dir)), expected: [/404/] },
  { name: 'page.css of another build', expected: [/integrity/],
    first: answering(/page\.css/, (body) => ({ type: 'text/css', body: Buffer.concat([body, Buffer.from('\n/* another build */\n')]) })) },
  { name: 'index.html cut short', first: answering(/\/$/, (body) => ({ type: 'text/html', body: body.subarray(0, body.indexOf('<footer>')) })) },
  { name: 'a damaged cached index.html', cached: (page) => page.eval(damage('index.html')) },
  { name: 'a damaged cached page.js', cached: (page) => page.eval(damage('page.js')) },
  { name: 'a damaged cached page.css', cached: (page) => page.eval(damage('page.css')) },
  { name: 'a damaged cached progress.js', cached: (page) => page.eval(damage('progress.js')) },
  { name: 'a damaged cached hanoi.data', cached: (page) => page.eval(damage('hanoi.data')) },
  { name: 'a navigation tagged with another build, offline', expected: [/ERR_INTERNET_DISCONNECTED/],
    cached: async (page, site) => {
      await offline(page, true);
      return `${site.url}?v=2`;
    } },
  { name: 'an icon missing at install', spoil: (dir) => fs.rmSync(path.join(dir, 'icon-512.png')), offline: false, expected: [/404/] },
];
for (const c of FAILING) {
  test(`a failing file: ${c.name}`, async () => {
    const dir = copySite();
    if (c.spoil) {
      c.spoil(dir);
      compress(dir);
    }
    const prepare = c.first && ((client) => c.first(client, dir));
    try {
      await withPage({ root: dir, width: 1300, height: 740, start: !c.first, prepare, expected: c.expected }, async (page, site) => {
        if (c.first) {
          await until(page.client, 'document.getElementById("failed")?.hidden === false', 'the page to tell');
          const state = await page.eval(`({ text: document.querySelector('#failed p').textContent, waits: __test.waits.length,
            status: document.getElementById('status')?.textContent ?? '', reload: !!document.getElementById('reload').offsetWidth,
            focused: document.activeElement.id })`);
          assert.deepStrictEqual(state, { text: 'Jocul nu a putut fi încărcat. The game could not be loaded.', waits: 0, status: '',
            reload: true, focused: 'reload' });
          return;
        }
        if (c.offline === false) {
          await until(page.client, '!document.getElementById("offline").hidden', 'the page to say it cannot play offline');
          // The failed worker's registration goes once its install has ended; no cache is left.
          await until(page.client, `${keptBuild}.then((kept) => kept.workers === 0)`, 'the failed registration to go');
          assert.deepStrictEqual(await page.eval(keptBuild), { keys: [], workers: 0 });
          return;
        }
        await controlled(page);
        const build = await page.eval('document.documentElement.dataset.build');
        const url = await c.cached(page, site);
        await reloadedBy(page, () => (url ? page.client.Page.navigate({ url }) : page.client.Page.reload()));
        await page.next('delay 3000');
        assert.deepStrictEqual(await page.eval(`({ build: document.documentElement.dataset.build, offline: document.getElementById('offline').hidden,
          styled: getComputedStyle(document.body).backgroundColor })`), { build, offline: true, styled: 'rgb(0, 0, 0)' });
        // The build is kept again, whole and undamaged, by a worker of its own.
        await controlled(page);
        await until(page.client, `${keptBuild}.then((kept) => kept.keys.length === 1 && kept.workers === 1)`, 'the build to be kept again');
        assert.strictEqual(await page.eval(`caches.open('hanoi-${build}').then(async (cache) =>
          (await Promise.all(['index.html', 'page.js', 'progress.js', 'page.css', 'hanoi.data'].map((name) => cache.match(new URL(name, location.href)))))
            .every((copy) => copy))`), true);
      });
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

test('a rebuilt page is served whole from the new build\'s cache', async () => {
  const dir = copySite();
  try {
    await withPage({ root: dir, width: 1300, height: 740 }, async (page, site) => {
      await controlled(page);
      const old = buildOf(dir);
      deploy(dir);
      const build = buildOf(dir);
      assert.notStrictEqual(build, old);
      // The old build serves this load; the new one installs meanwhile and takes its place.
      await page.reload();
      assert.strictEqual(await page.eval('document.documentElement.dataset.build'), old);
      await until(page.client, `caches.keys().then((keys) => JSON.stringify(keys) === '["hanoi-${build}"]')`,
        'the new build\'s cache to replace the old one');
      const fetched = [];
      site.server.on('request', (request) => fetched.push(new URL(request.url, site.url).pathname));
      await page.reload();
      assert.deepStrictEqual(await page.eval(`({ build: document.documentElement.dataset.build,
        colour: getComputedStyle(document.querySelector('footer')).color })`), { build, colour: 'rgb(1, 2, 3)' });
      await page.next('delay 3000');
      assert.deepStrictEqual(fetched.filter((name) => name !== '/sw.js'), [], 'files fetched from the network');
    });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});


// The caches, and the copies the cache of build holds of names: each one's length, or null.
const keptCopies = (build, names) => `(async () => {
  const keys = (await caches.keys()).filter((key) => key.startsWith('hanoi-'));
  const lengths = {};
  for (const name of ${JSON.stringify(names)}) {
    const copy = await caches.match(new URL(name, location.href), { cacheName: 'hanoi-${build}' });
    lengths[name] = copy ? (await copy.arrayBuffer()).byteLength : null;
  }
  return { keys, lengths };
})()`;

// One damaged cached copy while the network is down, each in a fresh browser. With the browser's
// own cache emptied first, the page shows the game's panel (in the service worker's own page for
// index.html), the damaged copy alone is dropped and every sound one stays; with the network back,
// the next load plays and the copy is kept again, whole. With the browser's cache kept (http),
// the copy is healed from it and every load offline plays.
const KEPT = ['index.html', 'page.js', 'page.css', 'hanoi.js', 'hanoi.wasm', 'hanoi.data'];
const DAMAGED_OFFLINE = [
  { name: 'index.html' },
  { name: 'page.js' },
  { name: 'page.css', unstyled: true },
  { name: 'hanoi.data' },
  { name: 'hanoi.data', http: true },
];
for (const c of DAMAGED_OFFLINE) {
  test(`offline, a damaged cached ${c.name}${c.http ? ' with the browser\'s cache kept' : ''}: the sound copies stay, the damaged one heals`, async () => {
    const dir = copySite();
    const sizes = Object.fromEntries(KEPT.map((name) => [name, fs.statSync(path.join(dir, name)).size]));
    const build = buildOf(dir);
    try {
      await withPage({ root: dir, width: 1300, height: 740, expected: [/ERR_INTERNET_DISCONNECTED/, /ERR_FAILED/, /503/] }, async (page) => {
        await controlled(page);
        await page.eval(damage(c.name));
        if (!c.http) await page.client.Network.clearBrowserCache();
        await offline(page, true);
        if (c.http) {
          for (let i = 0; i < 2; ++i) await reloadedBy(page, () => page.client.Page.reload());
          assert.deepStrictEqual(await page.eval(keptCopies(build, KEPT)), { keys: [`hanoi-${build}`], lengths: sizes });
          return;
        }
        await page.eval('window.__before = true');
        await page.client.Page.reload();
        await until(page.client, '!window.__before && document.readyState === "complete" && document.getElementById("failed")?.hidden === false',
          'the panel');
        assert.deepStrictEqual(await page.eval(`({ text: document.querySelector('#failed p').textContent, waits: __test.waits.length,
          reload: !!document.getElementById('reload').offsetWidth, focused: document.activeElement.id,
          styled: getComputedStyle(document.body).backgroundColor })`),
        { text: 'Jocul nu a putut fi încărcat. The game could not be loaded.', waits: 0, reload: true, focused: 'reload',
          styled: c.unstyled ? 'rgba(0, 0, 0, 0)' : 'rgb(0, 0, 0)' });
        assert.deepStrictEqual(await page.eval(keptCopies(build, KEPT)), { keys: [`hanoi-${build}`], lengths: { ...sizes, [c.name]: null } });

        await offline(page, false);
        await reloadedBy(page, () => page.client.Page.reload());
        await until(page.client, `${keptCopies(build, KEPT)}.then((kept) => kept.lengths[${JSON.stringify(c.name)}] !== null)`, 'the copy to be kept again');
        assert.deepStrictEqual(await page.eval(keptCopies(build, KEPT)), { keys: [`hanoi-${build}`], lengths: sizes });
      });
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

// Under a tight storage quota (DevTools' override for the page's origin), in a fresh browser: the
// page's keeping of its first visit keeps nothing when it cannot keep all (and says it cannot play
// offline), and a licence text that cannot be kept is still read from the network.
const QUOTA = [
  { name: 'on a first visit, too small for the game\'s files',
    prepare: (client, url) => client.Storage.overrideQuotaForOrigin({ origin: new URL(url).origin, quotaSize: 100000 }),
    run: async (page) => {
      await until(page.client, '!document.getElementById("offline").hidden', 'the page to say it cannot play offline');
      assert.deepStrictEqual(await page.eval(keptBuild), { keys: [], workers: 0 });
    } },
  { name: 'once the build is kept, too small for a licence text',
    run: async (page, site) => {
      await controlled(page);
      const usage = await page.eval('navigator.storage.estimate().then((estimate) => estimate.usage)');
      await page.client.Storage.overrideQuotaForOrigin({ origin: new URL(site.url).origin, quotaSize: usage + 5000 });
      const name = 'fonts/LICENCE-fonts-urw-base35.txt';
      assert.deepStrictEqual(await page.eval(`fetch(${JSON.stringify(name)}).then(async (answer) =>
        ({ status: answer.status, length: (await answer.arrayBuffer()).byteLength }), (error) => error.message)`),
      { status: 200, length: fs.statSync(path.join(WEB_SITE, name)).size });
    } },
];
for (const c of QUOTA) {
  test(`a tight storage quota, ${c.name}: nothing kept in part, every answer given`, async () => {
    await withPage({ width: 1300, height: 740, prepare: c.prepare }, (page, site) => c.run(page, site));
  });
}
