// browser.js WEB_BUILD: the page's measurements in headless Chromium, served from 127.0.0.1 with
// gzip. Prints "name value" lines: load to the title picture (one line per load), the bytes sent,
// the CPU of the whole browser while the menu waits, and delay(300)'s overshoot.
'use strict';
const fs = require('fs');
const path = require('path');
const tests = path.join(__dirname, '..', 'tests', 'browser');
const { launch, connect, until, sleep } = require(path.join(tests, 'browser'));
const { serve } = require(path.join(tests, 'server'));

const web = path.resolve(process.argv[2] || 'build-web');
const LOADS = 7;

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

async function main() {
  const site = await serve(web);
  const browser = await launch();
  try {
    const { client } = await connect(browser.port);
    await client.Network.enable();
    await client.Network.setCacheDisabled({ cacheDisabled: true });
    let sent = 0;
    client.Network.loadingFinished(({ encodedDataLength }) => { sent += encodedDataLength; });

    for (let i = 0; i < LOADS; ++i) {
      sent = 0;
      await client.Page.navigate({ url: `${site.url}?load=${i}` });
      const ms = await until(client, 'window.Module && Module.firstPictureMs', 'the title picture');
      console.log(`web_load_ms ${ms.toFixed(1)}`);
    }
    await until(client, 'document.readyState === "complete"', 'the page to load');
    console.log(`web_transfer_kb ${(sent / 1024).toFixed(1)}`);

    // The last load reaches its menu 7.1 s after the start; then the whole browser is measured.
    await until(client, 'performance.now() > 9000', 'the menu');
    const hz = 100, seconds = 8; // Linux reports ticks at USER_HZ, 100 a second
    const before = groupTicks(browser.process.pid);
    await sleep(seconds * 1000);
    const after = groupTicks(browser.process.pid);
    console.log(`web_cpu_menu ${((100 * (after - before)) / hz / seconds).toFixed(2)}`);

    const result = new Promise((resolve) => {
      client.Runtime.consoleAPICalled(({ args }) => {
        const text = String(args[0] && args[0].value);
        if (text.startsWith('delay_overshoot_ms')) resolve(text.split(' '));
      });
    });
    await client.Page.navigate({ url: `${site.url}bench/browser_delay.html` });
    const fields = await result;
    console.log(`web_delay_median_ms ${fields[2]}`);
    console.log(`web_delay_p99_ms ${fields[4]}`);
  } finally {
    await browser.close();
    site.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
