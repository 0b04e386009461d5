// serve.js SITE [PORT]: the site's server on 127.0.0.1 (`make serve`, the browser tests and
// benchmarks), serving what a static host would: the files of the site folder and nothing else
// (no listing, no file outside it, links followed only where they stay inside it, not the
// compressed copies by their own names), each in the compressed copy that web/compress.js made
// and the browser accepts (brotli, else gzip), with cache headers that fit the page's naming: a
// file asked for with this build's tag (?v=BUILD, read from index.html) is this build's for
// ever; one with another build's tag is gone (but the page itself, index.html, answers whatever
// its tag); every other file is checked again at each use (its ETag).
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const stream = require('stream');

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

// The encodings an Accept-Encoding header allows: those it names without a q of 0 (the
// parameter's name in either case, among any others).
function accepted(header) {
  const allowed = new Set();
  for (const part of (header || '').split(',')) {
    const [name, ...parameters] = part.split(';').map((field) => field.trim());
    const q = parameters.map((parameter) => parameter.split('=').map((field) => field.trim()))
      .find(([key]) => key.toLowerCase() === 'q');
    if (name && !(q && /^0(\.0{0,3})?$/.test(q[1] || ''))) allowed.add(name.toLowerCase());
  }
  return allowed;
}

// The build the site's index.html names, or null.
function buildOf(root) {
  try {
    return /data-build="([0-9a-f]+)"/.exec(fs.readFileSync(path.join(root, 'index.html'), 'utf8'))?.[1] ?? null;
  } catch (e) {
    return null;
  }
}

// The file a request's path names inside root, or null: every part of it a name (none empty,
// none "." or ".."), and no compressed copy.
function nameFor(root, pathname) {
  let name;
  try {
    name = decodeURIComponent(pathname);
  } catch (e) {
    return null;
  }
  if (!name.startsWith('/') || name.includes('\0')) return null;
  const parts = (name.endsWith('/') ? `${name}index.html` : name).slice(1).split('/');
  if (parts.some((part) => part === '' || part === '.' || part === '..')) return null;
  const file = path.join(root, ...parts);
  return ENCODINGS.some(([, suffix]) => file.endsWith(suffix)) ? null : file;
}

// The file, open: { fd, size, mtimeMs } of a regular file whose real path (every link followed)
// is inside root, else null. What is sent is what this descriptor reads, however the name is
// reused meanwhile. A pipe or a device is never waited on.
function openInside(root, file) {
  let fd = null;
  try {
    const real = fs.realpathSync(file);
    if (!real.startsWith(root + path.sep)) return null;
    fd = fs.openSync(real, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
    const stat = fs.fstatSync(fd);
    if (stat.isFile()) return { fd, size: stat.size, mtimeMs: stat.mtimeMs };
  } catch (error) {
    if (!['ENOENT', 'ENOTDIR', 'ELOOP', 'ENAMETOOLONG', 'EACCES'].includes(error.code)) {
      if (fd !== null) fs.closeSync(fd);
      throw error;
    }
  }
  if (fd !== null) fs.closeSync(fd);
  return null;
}

// The bytes passed on, failing (so that the response is cut off, never ended short) where they
// are fewer than size: a file shrunk while it is read by a tool that rewrites it in place.
function exactly(size) {
  let seen = 0;
  return new stream.Transform({
    transform(chunk, encoding, done) {
      seen += chunk.length;
      done(null, chunk);
    },
    flush(done) {
      done(seen === size ? null : new Error('the file shrank while it was sent'));
    },
  });
}

const refuse = (response, status, text, headers = {}) =>
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store', ...headers }).end(text);

// Answers one request; sent(size) counts each body sent.
function answer(root, encodings, request, response, sent) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    refuse(response, 405, '', { Allow: 'GET, HEAD' });
    return;
  }
  // The target in origin form (/path?query), or in absolute form (http://host/path?query).
  let url;
  try {
    url = new URL(request.url.startsWith('/') ? `http://localhost${request.url}` : request.url);
  } catch (e) {
    refuse(response, 400, 'Bad request\n');
    return;
  }
  const file = nameFor(root, url.pathname);
  const plain = file && openInside(root, file);
  if (!plain) {
    refuse(response, 404, 'Not found\n');
    return;
  }
  // A navigation's document is the site's, whatever it is tagged with.
  const tag = path.basename(file) !== 'index.html' ? url.searchParams.get('v') : null;
  if (tag !== null && tag !== buildOf(root)) {
    fs.closeSync(plain.fd);
    refuse(response, 404, 'Not this build\'s file\n');
    return;
  }
  const headers = {
    'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
    'X-Content-Type-Options': 'nosniff',
    'Cache-Control': tag !== null ? FOR_EVER : 'no-cache',
  };
  if (ENCODINGS.some(([, suffix]) => fs.existsSync(file + suffix))) headers.Vary = 'Accept-Encoding';
  // The best copy the browser takes that can be opened; the file itself where there is none.
  const asked = accepted(request.headers['accept-encoding']);
  let body = plain;
  try {
    for (const [name, suffix] of ENCODINGS.filter(([name]) => encodings.includes(name) && asked.has(name))) {
      const copy = openInside(root, file + suffix);
      if (copy) {
        body = copy;
        headers['Content-Encoding'] = name;
        break;
      }
    }
  } catch (error) {
    fs.closeSync(plain.fd);
    throw error;
  }
  if (body !== plain) fs.closeSync(plain.fd);
  headers.ETag = `"${body.size.toString(16)}-${Math.floor(body.mtimeMs).toString(16)}"`;
  const unchanged = request.headers['if-none-match'] === headers.ETag;
  if (unchanged || request.method === 'HEAD' || body.size === 0) {
    fs.closeSync(body.fd);
    response.writeHead(unchanged ? 304 : 200, unchanged ? headers : { ...headers, 'Content-Length': body.size }).end();
    return;
  }
  response.writeHead(200, { ...headers, 'Content-Length': body.size });
  sent(body.size);
  // The descriptor is closed however the response ends: sent whole, or the client gone.
  stream.pipeline(fs.createReadStream(null, { fd: body.fd, start: 0, end: body.size - 1 }), exactly(body.size), response,
    () => {});
}

// Serves root on port (0: a free one), offering the encodings named (all unless told); resolves
// to { url, server, sent(), close() } once listening: server is the http.Server (whose 'request'
// events a caller may watch), sent() the bytes of the bodies sent so far. Nothing else is kept of
// a request. A request that fails has a 500 (or, once its answer has begun, is cut off); the
// server serves on.
function serve(root, { port = 0, encodings = ENCODINGS.map(([name]) => name) } = {}) {
  root = fs.realpathSync(root);
  let sent = 0;
  const count = (size) => { sent += size; };
  const server = http.createServer((request, response) => {
    try {
      answer(root, encodings, request, response, count);
    } catch (error) {
      console.error(`serve.js: ${error.message}`);
      if (response.headersSent) response.destroy();
      else refuse(response, 500, 'Server error\n');
    }
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, server, sent: () => sent, close: () => server.close() });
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
