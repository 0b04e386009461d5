// serve.test.js: the site's server (web/serve.js) and its compressed copies (web/compress.js), on a
// small site of their own (node --test): what a request gets, as a static host should answer it.
'use strict';
const assert = require('assert');
const crypto = require('crypto');
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const v8 = require('v8');
const vm = require('vm');
const zlib = require('zlib');
const { test } = require('node:test');
const { Worker } = require('worker_threads');
const { compress } = require('../../web/compress');
const { serve } = require('../../web/serve');

const BUILD = '0123456789abcdef';
const PAGE = `<!doctype html><html data-build="${BUILD}"><title>t</title>${'<p>text that compresses</p>'.repeat(40)}</html>`;
const SCRIPT = `console.log(${JSON.stringify('a script that compresses '.repeat(40))});`;

// A site (index.html, page.js, a tiny icon, an empty file, a licence text in fonts/, links that
// stay inside it and links that leave it) beside a file that is not the site's, all compressed;
// removed with its parent.
function makeSite() {
  const parent = fs.mkdtempSync(path.join(os.tmpdir(), 'hanoi-serve-'));
  const site = path.join(parent, 'site');
  fs.mkdirSync(path.join(site, 'fonts'), { recursive: true });
  fs.writeFileSync(path.join(site, 'index.html'), PAGE);
  fs.writeFileSync(path.join(site, 'page.js'), SCRIPT);
  fs.writeFileSync(path.join(site, 'icon.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47]));
  fs.writeFileSync(path.join(site, 'empty.txt'), '');
  fs.writeFileSync(path.join(site, 'fonts', 'LICENCE.txt'), 'licence text '.repeat(100));
  fs.writeFileSync(path.join(parent, 'CMakeCache.txt'), 'not the site\'s');
  fs.symlinkSync('page.js', path.join(site, 'alias.js'));
  fs.symlinkSync('../CMakeCache.txt', path.join(site, 'escape.txt'));
  fs.symlinkSync(parent, path.join(site, 'outside'));
  compress(site);
  return { parent, site };
}

// What a site should not hold but may: a named pipe, a file whose compressed copies are no files.
function addOddities(site) {
  fs.writeFileSync(path.join(site, 'odd.js'), SCRIPT);
  fs.mkdirSync(path.join(site, 'odd.js.br'));
  execFileSync('mkfifo', [path.join(site, 'odd.js.gz'), path.join(site, 'pipe.txt')]);
}

// The answer to target (sent as it is: a path, or an absolute URL) from the server at url. The
// limit only stops a test that would hang on an answer that never ends.
function request(url, target, { method = 'GET', headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const asked = http.request({ host: '127.0.0.1', port: new URL(url).port, path: target, method, headers, timeout: 60000 }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
      response.on('error', reject);
    });
    asked.on('timeout', () => asked.destroy(new Error(`${target}: no end to the answer after 60 s`)));
    asked.on('error', reject).end();
  });
}

// Polls check until it holds; the limit only stops a test that would hang.
async function until(check, what, limitMs = 60000) {
  const end = Date.now() + limitMs;
  while (!check()) {
    if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, undefined: (body) => body };

// Each request: the path asked for, the Accept-Encoding sent, and what must come back.
const CASES = [
  { name: 'the page at /, in brotli', path: '/', accept: 'gzip, deflate, br', status: 200, encoding: 'br', body: PAGE, cache: 'no-cache', type: 'text/html; charset=utf-8' },
  { name: 'the page with another build\'s tag (a navigation)', path: '/?v=2', accept: 'gzip', status: 200, encoding: 'gzip', body: PAGE, cache: 'no-cache' },
  { name: 'a file tagged with this build, kept for ever', path: `/page.js?v=${BUILD}`, accept: 'br;q=0, gzip', status: 200, encoding: 'gzip', body: SCRIPT, cache: 'public, max-age=31536000, immutable', type: 'text/javascript; charset=utf-8' },
  { name: 'a file tagged with another build, gone', path: '/page.js?v=fedcba9876543210', accept: 'gzip', status: 404 },
  { name: 'a file untagged, checked at each use', path: '/page.js', accept: '', status: 200, encoding: undefined, body: SCRIPT, cache: 'no-cache' },
  { name: 'a file in a folder', path: '/fonts/LICENCE.txt', accept: 'br', status: 200, encoding: 'br', body: 'licence text '.repeat(100), type: 'text/plain; charset=utf-8' },
  { name: 'a file that does not compress, as it is', path: '/icon.png', accept: 'gzip, br', status: 200, encoding: undefined, type: 'image/png', vary: undefined },
  { name: 'an empty file', path: '/empty.txt', accept: 'br', status: 200, encoding: undefined, body: '', vary: undefined },
  { name: 'a compressed copy by its own name', path: '/page.js.br', accept: 'br', status: 404 },
  { name: 'a folder', path: '/fonts/', accept: 'br', status: 404 },
  { name: 'a file beside the site', path: '/../CMakeCache.txt', accept: '', status: 404 },
  { name: 'a file beside the site, its dots encoded', path: '/..%2fCMakeCache.txt', accept: '', status: 404 },
  { name: 'a malformed escape', path: '/%E0%A4%A', accept: '', status: 404 },
  { name: 'a missing file', path: '/missing.js', accept: '', status: 404 },
  { name: 'an empty part of the path', path: '//', accept: '', status: 404 },
  { name: 'an empty part, then a bracket', path: '//[', accept: '', status: 404 },
  { name: 'an empty part, then what a host would be', path: '//a:x/', accept: '', status: 404 },
  { name: 'an empty part, then a bare %', path: '//%/', accept: '', status: 404 },
  { name: 'a target in absolute form', path: 'http://localhost/page.js', accept: '', status: 200, encoding: undefined, body: SCRIPT },
  { name: 'a target in absolute form that is no URL', path: 'http://a:b/', accept: '', status: 400 },
  { name: 'brotli refused with a capital Q', path: '/page.js', accept: 'br;Q=0, gzip', status: 200, encoding: 'gzip', body: SCRIPT },
  { name: 'brotli refused after another parameter', path: '/page.js', accept: 'br;x=1;q=0.000, gzip', status: 200, encoding: 'gzip', body: SCRIPT },
  { name: 'a link that stays inside the site', path: '/alias.js', accept: '', status: 200, encoding: undefined, body: SCRIPT, vary: undefined },
  { name: 'a link to a file beside the site', path: '/escape.txt', accept: '', status: 404 },
  { name: 'a file through a linked folder outside the site', path: '/outside/CMakeCache.txt', accept: '', status: 404 },
  { name: 'a named pipe', path: '/pipe.txt', accept: '', status: 404 },
  { name: 'compressed copies that are no files: the file itself', path: '/odd.js', accept: 'br, gzip', status: 200, encoding: undefined, body: SCRIPT },
];

test('the site\'s server answers each request as a static host should', async (t) => {
  const { parent, site } = makeSite();
  addOddities(site);
  const server = await serve(site);
  try {
    for (const c of CASES) {
      await t.test(c.name, async () => {
        const answer = await request(server.url, c.path, { headers: { 'Accept-Encoding': c.accept } });
        assert.strictEqual(answer.status, c.status);
        if (c.status !== 200) {
          assert.strictEqual(answer.headers['cache-control'], 'no-store');
          return;
        }
        assert.strictEqual(answer.headers['content-encoding'], c.encoding);
        assert.strictEqual(Number(answer.headers['content-length']), answer.body.length);
        if (c.body) assert.strictEqual(decode[c.encoding](answer.body).toString(), c.body);
        if (c.cache) assert.strictEqual(answer.headers['cache-control'], c.cache);
        if (c.type) assert.strictEqual(answer.headers['content-type'], c.type);
        assert.strictEqual(answer.headers.vary, 'vary' in c ? c.vary : 'Accept-Encoding');
        assert.strictEqual(answer.headers['x-content-type-options'], 'nosniff');
      });
    }
    await t.test('a copy the browser has already: 304, no body', async () => {
      const first = await request(server.url, '/page.js', { headers: { 'Accept-Encoding': 'br' } });
      const again = await request(server.url, '/page.js', { headers: { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag } });
      assert.deepStrictEqual([again.status, again.body.length], [304, 0]);
    });
    await t.test('HEAD: the headers alone; POST: refused', async () => {
      const head = await request(server.url, '/page.js', { method: 'HEAD', headers: { 'Accept-Encoding': 'gzip' } });
      assert.deepStrictEqual([head.status, head.body.length, head.headers['content-encoding']], [200, 0, 'gzip']);
      assert.strictEqual((await request(server.url, '/page.js', { method: 'POST' })).status, 405);
    });
  } finally {
    server.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('the compressed copies follow the files: remade when a file changes, removed when it goes', () => {
  const { parent, site } = makeSite();
  try {
    const script = path.join(site, 'page.js');
    fs.writeFileSync(script, SCRIPT.replace('a script', 'another script'));
    fs.rmSync(path.join(site, 'fonts', 'LICENCE.txt'));
    fs.writeFileSync(`${script}.99999.tmp.br`, 'a copy half-written by a run that was stopped');
    compress(site);
    assert.strictEqual(zlib.gunzipSync(fs.readFileSync(`${script}.gz`)).toString(), fs.readFileSync(script, 'utf8'));
    assert.strictEqual(zlib.brotliDecompressSync(fs.readFileSync(`${script}.br`)).toString(), fs.readFileSync(script, 'utf8'));
    assert.deepStrictEqual(fs.readdirSync(path.join(site, 'fonts')), []);
    assert.deepStrictEqual(fs.readdirSync(site).filter((name) => name.startsWith('icon')), ['icon.png']);
    assert.deepStrictEqual(fs.readdirSync(site).filter((name) => name.startsWith('page.js')), ['page.js', 'page.js.br', 'page.js.gz']);
    // The links are left alone: no copy of theirs, none written through them outside the site.
    assert.deepStrictEqual(fs.readdirSync(site).filter((name) => /^(alias|escape)/.test(name)), ['alias.js', 'escape.txt']);
    assert.deepStrictEqual(fs.readdirSync(parent).sort(), ['CMakeCache.txt', 'site']);
  } finally {
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

// A client that leaves while its file is sent: 50 times, then the server's descriptors as they
// were before.
test('the site\'s server keeps no descriptor of a download the client left', async () => {
  const { parent, site } = makeSite();
  fs.writeFileSync(path.join(site, 'big.data'), crypto.randomBytes(16 << 20)); // more than a socket takes at once
  const server = await serve(site);
  const descriptors = () => fs.readdirSync('/proc/self/fd').length;
  try {
    const before = descriptors();
    for (let i = 0; i < 50; ++i) {
      await new Promise((resolve, reject) => {
        const asked = http.get({ host: '127.0.0.1', port: new URL(server.url).port, path: '/big.data', agent: false }, (response) => {
          response.once('data', () => asked.destroy());
        });
        asked.on('close', resolve).on('error', (error) => (error.code === 'ECONNRESET' ? resolve() : reject(error)));
      });
    }
    await until(() => descriptors() <= before, `the descriptors to be back to ${before} (${descriptors()} open)`);
    assert.strictEqual((await request(server.url, '/page.js')).status, 200);
  } finally {
    server.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

// While another thread rebuilds page.js and its copies again and again, as a build does, between
// two versions of different lengths, every answer is one of them, whole, as long as it says.
test('a file rebuilt while it is served goes out whole: the old bytes or the new', async () => {
  const { parent, site } = makeSite();
  const versions = [0, 1].map((i) => `// version ${i}\n${crypto.randomBytes(24000 + 8000 * i).toString('hex')}\n`);
  fs.writeFileSync(path.join(site, 'page.js'), versions[1]);
  compress(site);
  const server = await serve(site);
  const rebuilder = new Worker(`
    const fs = require('fs');
    const { workerData: { compressJs, site, versions } } = require('worker_threads');
    const { compress } = require(compressJs);
    for (let i = 0; i < 60; ++i) {
      fs.writeFileSync(site + '/page.js', versions[i % 2]);
      compress(site);
    }`, { eval: true, workerData: { compressJs: require.resolve('../../web/compress'), site, versions } });
  const rebuilt = new Promise((resolve, reject) => rebuilder.on('exit', resolve).on('error', reject));
  let done = false;
  rebuilt.finally(() => { done = true; });
  try {
    const answers = [];
    for (let i = 0; !done || i < 100; ++i) {
      const encoding = ['br', 'gzip'][i % 2];
      const answer = await request(server.url, `/page.js?v=${BUILD}`, { headers: { 'Accept-Encoding': encoding } });
      answers.push({ status: answer.status, length: Number(answer.headers['content-length']), body: answer.body, encoding });
    }
    assert.strictEqual(await rebuilt, 0);
    for (const [i, answer] of answers.entries()) {
      assert.deepStrictEqual([answer.status, answer.body.length], [200, answer.length], `answer ${i}`);
      assert.ok(versions.includes(decode[answer.encoding](answer.body).toString()), `answer ${i}: neither version`);
    }
  } finally {
    await rebuilder.terminate();
    server.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

// 2000 requests for 15 KB paths, and the heap (after a collection) where it was.
test('the site\'s server keeps nothing of the requests it has answered', async () => {
  const { parent, site } = makeSite();
  const server = await serve(site);
  v8.setFlagsFromString('--expose-gc');
  const collect = vm.runInNewContext('gc');
  const heap = () => {
    collect();
    return process.memoryUsage().heapUsed;
  };
  try {
    const before = heap();
    for (let i = 0; i < 2000; i += 20) {
      await Promise.all(Array.from({ length: 20 }, (_, k) =>
        request(server.url, `/${String(i + k).padStart(15000, 'x')}`).then((answer) => assert.strictEqual(answer.status, 404))));
    }
    const grown = heap() - before;
    assert.ok(grown < 8 << 20, `the heap grew by ${(grown / 1048576).toFixed(1)} MB`);
  } finally {
    server.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});
