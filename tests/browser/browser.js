// browser.js: headless Chromium driven over the DevTools protocol, for the browser tests and
// benchmarks. A fresh profile per browser; --no-sandbox only where Chromium refuses to run
// without it (as root).
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const CDP = require('chrome-remote-interface');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// Starts Chromium with a window of width x height; resolves to { port, process, close() }.
function launch({ width = 1300, height = 740 } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hanoi-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    '--remote-debugging-port=0', `--window-size=${width},${height}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push('about:blank');
  // Its own process group, so that ending the browser ends every process it has started.
  const child = spawn(CHROMIUM, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  // Ends the browser, then removes its profile, which it writes to until it has gone.
  const close = async () => {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch (e) {
      if (e.code !== 'ESRCH') throw e;
    }
    if (child.exitCode === null && child.signalCode === null) await exited;
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  };
  return new Promise((resolve, reject) => {
    let log = '';
    child.stderr.on('data', (chunk) => {
      log += chunk;
      const found = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(log);
      if (found) resolve({ port: Number(found[1]), process: child, close });
    });
    child.on('exit', (code) => reject(new Error(`chromium ended (${code}) before it listened:\n${log}`)));
    child.on('error', reject);
  });
}

// Connects to the browser's first tab with the domains the tests use, and collects every console
// error and uncaught exception of the page in `errors`.
async function connect(port) {
  const client = await CDP({ port });
  const errors = [];
  client.Runtime.consoleAPICalled(({ type, args }) => {
    if (type === 'error' || type === 'assert') errors.push(args.map((a) => a.value ?? a.description).join(' '));
  });
  client.Runtime.exceptionThrown(({ exceptionDetails }) => {
    errors.push(exceptionDetails.exception?.description || exceptionDetails.text);
  });
  client.Log.entryAdded(({ entry }) => {
    if (entry.level === 'error') errors.push(`${entry.source}: ${entry.text} ${entry.url || ''}`);
  });
  await Promise.all([client.Page.enable(), client.Runtime.enable(), client.Log.enable()]);
  return { client, errors };
}

// The value of expression in the page (awaited when it is a promise).
async function evaluate(client, expression) {
  const { result, exceptionDetails } = await client.Runtime.evaluate({ expression, awaitPromise: true, returnByValue: true });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
  return result.value;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls expression until it is truthy and returns its value. The limit only stops a hung page
// from hanging the test; no result depends on how fast the page gets there.
async function until(client, expression, what, limitMs = 120000) {
  const end = Date.now() + limitMs;
  for (;;) {
    let value;
    try {
      value = await evaluate(client, expression);
    } catch (error) {
      // A page being replaced by a load has no context to evaluate in for a moment.
      if (!/context was destroyed|Cannot find context/.test(error.message)) throw error;
    }
    if (value) return value;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
    await sleep(20);
  }
}

module.exports = { launch, connect, evaluate, until, sleep };
