// serve.test.js: the site's server (web/serve.js) and its compressed copies (web/compress.js), on a
// small site of their own (node --test): what a request gets, as a static host should answer it.
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { test } = require('node:test');
const { compress } = require('../../web/compress');
const { serve } = require('../../web/serve');

const BUILD = '0123456789abcdef';
const PAGE = `<!doctype html><html data-build="${BUILD}"><title>t</title>${'<p>text that compresses</p>'.repeat(40)}</html>`;
const SCRIPT = `console.log(${JSON.stringify('a script that compresses '.repeat(40))});`;

// A site (index.html, page.js, a tiny icon, a licence text in fonts/) beside a file that is not
// the site's, all compressed; removed with its parent.
function makeSite() {
  const parent = fs.mkdtempSync(path.join(os.tmpdir(), 'hanoi-serve-'));
  const site = path.join(parent, 'site');
  fs.mkdirSync(path.join(site, 'fonts'), { recursive: true });
  fs.writeFileSync(path.join(site, 'index.html'), PAGE);
  fs.writeFileSync(path.join(site, 'page.js'), SCRIPT);
  fs.writeFileSync(path.join(site, 'icon.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47]));
  fs.writeFileSync(path.join(site, 'fonts', 'LICENCE.txt'), 'licence text '.repeat(100));
  fs.writeFileSync(path.join(parent, 'CMakeCache.txt'), 'not the site\'s');
  compress(site);
  return { parent, site };
}

function request(url, { method = 'GET', headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    http.request(url, { method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject).end();
  });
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
  { name: 'a compressed copy by its own name', path: '/page.js.br', accept: 'br', status: 404 },
  { name: 'a folder', path: '/fonts/', accept: 'br', status: 404 },
  { name: 'a file beside the site', path: '/../CMakeCache.txt', accept: '', status: 404 },
  { name: 'a file beside the site, its dots encoded', path: '/..%2fCMakeCache.txt', accept: '', status: 404 },
  { name: 'a malformed escape', path: '/%E0%A4%A', accept: '', status: 404 },
  { name: 'a missing file', path: '/missing.js', accept: '', status: 404 },
];

test('the site\'s server answers each request as a static host should', async (t) => {
  const { parent, site } = makeSite();
  const server = await serve(site);
  try {
    for (const c of CASES) {
      await t.test(c.name, async () => {
        const answer = await request(`${server.url.slice(0, -1)}${c.path}`, { headers: { 'Accept-Encoding': c.accept } });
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
      const first = await request(`${server.url}page.js`, { headers: { 'Accept-Encoding': 'br' } });
      const again = await request(`${server.url}page.js`, { headers: { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag } });
      assert.deepStrictEqual([again.status, again.body.length], [304, 0]);
    });
    await t.test('HEAD: the headers alone; POST: refused', async () => {
      const head = await request(`${server.url}page.js`, { method: 'HEAD', headers: { 'Accept-Encoding': 'gzip' } });
      assert.deepStrictEqual([head.status, head.body.length, head.headers['content-encoding']], [200, 0, 'gzip']);
      assert.strictEqual((await request(`${server.url}page.js`, { method: 'POST' })).status, 405);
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
    compress(site);
    assert.strictEqual(zlib.gunzipSync(fs.readFileSync(`${script}.gz`)).toString(), fs.readFileSync(script, 'utf8'));
    assert.strictEqual(zlib.brotliDecompressSync(fs.readFileSync(`${script}.br`)).toString(), fs.readFileSync(script, 'utf8'));
    assert.deepStrictEqual(fs.readdirSync(path.join(site, 'fonts')), []);
    assert.deepStrictEqual(fs.readdirSync(site).filter((name) => name.startsWith('icon')), ['icon.png']);
  } finally {
    fs.rmSync(parent, { recursive: true, force: true });
  }
});
