// browser.js WEB_BUILD: the page's measurements in headless Chromium, served from 127.0.0.1 as
// `make serve` serves it (web/serve.js). Prints "name value" lines: the bytes a first visit takes
// (the service worker's copy of the build included), compressed as the browser asks (brotli) and
// with gzip alone, the CPU of the whole browser and of the page's own thread while the menu
// waits, how long 1000 clicks on the menu take against as many on a blank page, load to the title
// picture from the network (taking turns with the floor's page, bench/floor_page.cpp) and, offline,
// from the service worker's cache (one line per load), and delay(300)'s overshoot.
'use strict';
const fs = require('fs');
const path = require('path');
const tests = path.join(__dirname, '..', 'tests', 'browser');
const { launch, connect, evaluate, until, sleep } = require(path.join(tests, 'browser'));
const { serve } = require(path.join(__dirname, '..', 'web', 'serve'));

const web = path.resolve(process.argv[2] || 'build-web');
const LOADS = 7;
const CLICKS = 1000;

// CPU ticks (user and system) of every process in the browser's process group.
function groupTicks(pgid) {
  let total = 0;
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch (e) {
      continue; // gone meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(fields[2]) === pgid) total += Number(fields[11]) + Number(fields[12]);
  }
  return total;
}

// Milliseconds for CLICKS clicks (press and release, each answered by the browser) at (x, y).
async function clicks(client, x, y) {
  const start = process.hrtime.bigint();
  for (let i = 0; i < CLICKS; ++i) {
    await client.Input.dispatchMouseEvent({ type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
    await client.Input.dispatchMouseEvent({ type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
  }
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// The bytes a first visit takes, in a browser of its own, until the service worker has taken the
// page over with its copy of the build.
async function firstVisit(options) {
  const site = await serve(path.join(web, 'site'), options);
  const browser = await launch();
  try {
    const { client } = await connect(browser.port);
    await client.Page.navigate({ url: site.url });
    await until(client, 'navigator.serviceWorker.controller && window.Module && Module.firstPictureMs', 'the first visit');
    return site.sent();
  } finally {
    await browser.close();
    site.close();
  }
}

async function main() {
  console.log(`web_transfer_kb ${((await firstVisit()) / 1024).toFixed(1)}`);
  console.log(`web_transfer_gzip_kb ${((await firstVisit({ encodings: ['gzip'] })) / 1024).toFixed(1)}`);
  const site = await serve(path.join(web, 'site'));
  const probe = await serve(path.join(web, 'bench'));
  const browser = await launch();
  try {
    const { client } = await connect(browser.port);
    await client.Network.enable();
    await client.Network.setCacheDisabled({ cacheDisabled: true });
    const offline = (on) => client.Network.emulateNetworkConditions({ offline: on, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const load = async (name, url) => {
      await client.Page.navigate({ url });
      const ms = await until(client, 'window.Module && Module.firstPictureMs', 'the first picture');
      console.log(`${name} ${ms.toFixed(1)}`);
    };
    const loads = async (name) => {
      for (let i = 0; i < LOADS; ++i) await load(name, `${site.url}?${name}=${i}`);
    };

    await client.Page.navigate({ url: site.url });
    await until(client, 'navigator.serviceWorker.controller && window.Module && Module.firstPictureMs', 'the first visit');

    // The first visit reaches its menu 7.1 s after the start; then the whole browser is measured,
    // and the page's own thread (the time its tasks took).
    await until(client, 'performance.now() > 9000', 'the menu');
    const hz = 100, seconds = 16; // Linux reports ticks at USER_HZ, 100 a second
    const taskSeconds = async () => (await client.Performance.getMetrics()).metrics.find((m) => m.name === 'TaskDuration').value;
    await client.Performance.enable();
    const before = groupTicks(browser.process.pid), tasksBefore = await taskSeconds();
    await sleep(seconds * 1000);
    const after = groupTicks(browser.process.pid), tasksAfter = await taskSeconds();
    console.log(`web_cpu_menu ${((100 * (after - before)) / hz / seconds).toFixed(2)}`);
    console.log(`web_cpu_page_menu ${((100 * (tasksAfter - tasksBefore)) / seconds).toFixed(3)}`);

    // Clicks on a dead spot of the menu (area pixel 100, 650 of the 1300 x 700 canvas), until the
    // game has handled the last of them and waits again (on the page's clock); then as many on a
    // blank page.
    const start = await evaluate(client, `(() => {
      window.bench = { releases: 0, handled: 0, at: 0 };
      addEventListener('mouseup', () => { ++bench.releases; }, true);
      addEventListener('hanoi-waiting', () => { bench.handled = bench.releases; bench.at = performance.now(); });
      return performance.now(); })()`);
    await clicks(client, 100.5, 650.5);
    const gameMs = (await until(client, `bench.handled === ${CLICKS} && bench.at`, 'the game to handle the clicks')) - start;

    // Loads from the network (the service worker bypassed), then offline from its cache.
    // Each taking turns with the floor's page, a program that fills the canvas once.
    await client.Network.setBypassServiceWorker({ bypass: true });
    for (let i = 0; i < LOADS; ++i) {
      await load('web_load_ms', `${site.url}?web_load_ms=${i}`);
      await load('web_floor_load_ms', `${probe.url}floor_page.html?${i}`);
    }
    await client.Network.setBypassServiceWorker({ bypass: false });
    await offline(true);
    await loads('web_load_offline_ms');
    await offline(false);

    await client.Page.navigate({ url: 'about:blank' });
    await until(client, 'document.readyState === "complete"', 'the blank page');
    const blankMs = await clicks(client, 100.5, 650.5);
    console.log(`web_clicks_menu_ms ${gameMs.toFixed(0)}`);
    console.log(`web_clicks_blank_ms ${blankMs.toFixed(0)}`);
    console.log(`web_clicks_ratio ${(gameMs / blankMs).toFixed(2)}`);

    const result = new Promise((resolve) => {
      client.Runtime.consoleAPICalled(({ args }) => {
        const text = String(args[0] && args[0].value);
        if (text.startsWith('delay_overshoot_ms')) resolve(text.split(' '));
      });
    });
    await client.Page.navigate({ url: `${probe.url}browser_delay.html` });
    const fields = await result;
    console.log(`web_delay_median_ms ${fields[2]}`);
    console.log(`web_delay_p99_ms ${fields[4]}`);
  } finally {
    await browser.close();
    site.close();
    probe.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
