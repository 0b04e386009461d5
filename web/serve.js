// serve.js SITE [PORT]: the site's server on 127.0.0.1 (`make serve`, the browser tests and
// benchmarks), serving what a static host would: the files of the site folder and nothing else
// (no listing, no file outside it, not the compressed copies by their own names), each in the
// compressed copy that web/compress.js made and the browser accepts (brotli, else gzip), with
// cache headers that fit the page's naming: a file asked for with this build's tag (?v=BUILD,
// read from index.html) is this build's for ever; one with another build's tag is gone (but the
// page itself, index.html, answers whatever its tag); every other file is checked again at each
// use (its ETag).
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']]; // best first
const FOR_EVER = 'public, max-age=31536000, immutable';

// The encodings an Accept-Encoding header allows (those it names without q=0).
function accepted(header) {
  return new Set((header || '').split(',').map((part) => part.trim().split(/\s*;\s*/)).filter(([, q]) => !/^q=0(\.0*)?$/.test(q || ''))
    .map(([name]) => name.toLowerCase()));
}

// The build the site's index.html names, or null.
function buildOf(root) {
  try {
    return /data-build="([0-9a-f]+)"/.exec(fs.readFileSync(path.join(root, 'index.html'), 'utf8'))?.[1] ?? null;
  } catch (e) {
    return null;
  }
}

// The site's file for a request's path, or null: only regular files inside root that are not
// compressed copies.
function fileFor(root, pathname) {
  let name;
  try {
    name = decodeURIComponent(pathname);
  } catch (e) {
    return null;
  }
  if (name.includes('\0')) return null;
  const file = path.join(root, path.normalize(name.endsWith('/') ? `${name}index.html` : name));
  if (!file.startsWith(root + path.sep) || ENCODINGS.some(([, suffix]) => file.endsWith(suffix))) return null;
  try {
    return fs.statSync(file).isFile() ? file : null;
  } catch (e) {
    return null;
  }
}

// Serves root on port (0: a free one), offering the encodings named (all unless told); resolves
// to { url, requests, sent(), close() } once listening: requests lists the paths asked for (their
// query left off), sent() the bytes of the bodies sent so far.
function serve(root, { port = 0, encodings = ENCODINGS.map(([name]) => name) } = {}) {
  root = path.resolve(root);
  const requests = [];
  let sent = 0;
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    requests.push(url.pathname);
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD', 'Cache-Control': 'no-store' }).end();
      return;
    }
    const file = fileFor(root, url.pathname);
    // A navigation's document is the site's, whatever it is tagged with.
    const tag = file && path.basename(file) !== 'index.html' ? url.searchParams.get('v') : null;
    if (!file || (tag !== null && tag !== buildOf(root))) {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' })
        .end(file ? 'Not this build\'s file\n' : 'Not found\n');
      return;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'X-Content-Type-Options': 'nosniff',
      'Cache-Control': tag !== null ? FOR_EVER : 'no-cache',
    };
    let body = file;
    const asked = accepted(request.headers['accept-encoding']);
    const encoding = ENCODINGS.find(([name, suffix]) => encodings.includes(name) && asked.has(name) && fs.existsSync(file + suffix));
    if (ENCODINGS.some(([, suffix]) => fs.existsSync(file + suffix))) headers.Vary = 'Accept-Encoding';
    if (encoding) {
      headers['Content-Encoding'] = encoding[0];
      body = file + encoding[1];
    }
    const stat = fs.statSync(body);
    headers.ETag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    if (request.headers['if-none-match'] === headers.ETag) {
      response.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = stat.size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    sent += stat.size;
    fs.createReadStream(body).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, requests, sent: () => sent, close: () => server.close() });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const [root, port = '8000'] = process.argv.slice(2);
  if (!root || !fs.existsSync(path.join(root, 'index.html'))) {
    console.error('usage: node serve.js SITE [PORT] (SITE: the web build\'s site folder, with its index.html)');
    process.exit(2);
  }
  serve(root, { port: Number(port) }).then((site) => {
    console.log(`Turnurile din Hanoi: ${site.url} (Ctrl+C stops the server)`);
  }, (error) => {
    console.error(`serve.js: ${error.message}`);
    process.exit(1);
  });
}
