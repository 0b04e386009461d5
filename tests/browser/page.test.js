// page.test.js: the web build's page in headless Chromium (node --test). HANOI_WEB_BUILD is the web
// build's folder, HANOI_REPLAY the native replay tool, whose snapshots of the same moments the
// canvas must match pixel for pixel.
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test } = require('node:test');
const { launch, until } = require('./browser');
const { GamePage, hashRgb } = require('./game_page');
const { readPng } = require('./png');
const { serve } = require('./server');

const WEB_BUILD = path.resolve(process.env.HANOI_WEB_BUILD || 'build-web');
const REPLAY = process.env.HANOI_REPLAY || 'build/hanoi-replay';

// The same session as the browser test plays, on the virtual clock, with a snapshot wherever the
// browser test looks at the canvas. Every step comes well after the screen before it is waiting.
const SESSION = `
1000 snap title.png
7200 snap menu.png
7300 mclick 400 300
7400 click 400 300
8100 snap chooser.png
8200 rclick 650 200
12000 snap menu_after_autorun.png
12100 click 400 420
13000 click 650 200
14000 snap board.png
14100 click 250 475
14200 click 1050 400
14300 click 250 525
14400 click 1050 400
15000 snap refused.png
15100 click 250 525
15200 click 650 400
15300 click 1050 525
15400 click 650 400
16500 snap victory.png
20000 snap menu_after_win.png
20100 key Left
20200 key Shift
20300 key F1
21000 snap menu_before_end.png
21100 key q
`;

function replaySnapshots() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hanoi-web-snaps-'));
  execFileSync(path.resolve(REPLAY), { cwd: dir, input: SESSION, stdio: ['pipe', 'ignore', 'inherit'] });
  const log = fs.readFileSync(path.join(dir, 'test.out'), 'utf8');
  const snaps = {};
  for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.png')))
    snaps[path.basename(file, '.png')] = readPng(path.join(dir, file)).rgb;
  fs.rmSync(dir, { recursive: true, force: true });
  return { log, snaps };
}

const KEYS = {
  q: { key: 'q', code: 'KeyQ', vk: 81, text: 'q' },
  Enter: { key: 'Enter', code: 'Enter', vk: 13, text: '\r' },
  Escape: { key: 'Escape', code: 'Escape', vk: 27 },
  Backspace: { key: 'Backspace', code: 'Backspace', vk: 8 },
  Tab: { key: 'Tab', code: 'Tab', vk: 9 },
  Left: { key: 'ArrowLeft', code: 'ArrowLeft', vk: 37 },
  Shift: { key: 'Shift', code: 'ShiftLeft', vk: 16 },
  F1: { key: 'F1', code: 'F1', vk: 112 },
};

async function withPage({ width, height }, body) {
  const site = await serve(WEB_BUILD);
  const browser = await launch({ width, height });
  let page;
  try {
    page = await GamePage.open(browser.port, site.url);
    await body(page);
    assert.deepStrictEqual(page.errors, [], 'errors in the browser console');
  } finally {
    if (page) await page.close().catch(() => {});
    await browser.close();
    site.close();
  }
}

// The canvas at the latest wait shows the replay tool's snapshot `name`.
async function assertPicture(page, wait, snaps, name) {
  if (wait.hash === hashRgb(snaps[name])) return;
  const differing = await page.differingPixels(snaps[name]);
  assert.fail(`the canvas differs from ${name}.png in ${differing} pixels`);
}

test('a whole session in a scaled page: the same pictures and move log as hanoi-replay', async () => {
  const { log, snaps } = replaySnapshots();
  assert.strictEqual(log, '3\n1 3\n1 2\n3 2\n', 'the replay session itself');
  // 1000 x 600: the canvas is drawn at about 0.77 of its size; clicks map back to the drawing area.
  await withPage({ width: 1000, height: 600 }, async (page) => {
    assert.strictEqual(await page.eval('document.title'), 'Turnurile din Hanoi');
    assert.strictEqual(await page.eval('document.querySelectorAll("canvas").length'), 1);
    assert.strictEqual(await page.eval('fetch(document.querySelector("link[rel=icon]").href).then((r) => r.status)'), 200);
    const layout = await page.eval(`(() => { const r = document.querySelector('canvas').getBoundingClientRect();
      return { left: r.left, right: innerWidth - r.right, width: r.width, height: r.height,
               background: getComputedStyle(document.body).backgroundColor }; })()`);
    assert.ok(layout.width < 1300 && Math.abs(layout.width / layout.height - 13 / 7) < 0.01, JSON.stringify(layout));
    assert.ok(Math.abs(layout.left - layout.right) <= 1, `not centred: ${JSON.stringify(layout)}`);
    assert.strictEqual(layout.background, 'rgb(0, 0, 0)');

    await assertPicture(page, await page.next('delay 3000'), snaps, 'title');
    await assertPicture(page, await page.next('input'), snaps, 'menu');
    assert.strictEqual(await page.eval('hanoi.moveLog()'), '', 'the log is empty at the start');

    // The middle button does nothing; the context menu never opens over the canvas.
    await page.click(400, 300, 'middle');
    await assertPicture(page, await page.next('input'), snaps, 'menu');
    assert.strictEqual(await page.eval(`document.querySelector('canvas').dispatchEvent(
      new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))`), false);

    // AUTORUN, 2 disks chosen with the right button, to its end.
    await page.click(400, 300);
    await assertPicture(page, await page.next('input'), snaps, 'chooser');
    await page.click(650, 200, 'right');
    await assertPicture(page, await page.next('input'), snaps, 'menu_after_autorun');
    assert.strictEqual(await page.eval('hanoi.moveLog()'), '3\n');

    // PLAY by a tap, 2 disks, a refused move, the win.
    await page.tap(400, 420);
    await page.next('input');
    await page.click(650, 200);
    await assertPicture(page, await page.next('input'), snaps, 'board');
    for (const [x, y] of [[250, 475], [1050, 400], [250, 525], [1050, 400]]) await page.click(x, y);
    await assertPicture(page, await page.next('input'), snaps, 'refused');
    for (const [x, y] of [[250, 525], [650, 400], [1050, 525], [650, 400]]) await page.click(x, y);
    await assertPicture(page, await page.next('delay 3000'), snaps, 'victory');
    await assertPicture(page, await page.next('input'), snaps, 'menu_after_win');
    assert.strictEqual(await page.eval('hanoi.moveLog()'), log);

    // The link downloads the log as test.out.
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'hanoi-downloads-'));
    try {
      await page.client.Browser.setDownloadBehavior({ behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
      const done = new Promise((resolve) => page.client.Browser.downloadProgress((e) => e.state === 'completed' && resolve()));
      const link = await page.eval(`(() => { const a = document.getElementById('log'); const r = a.getBoundingClientRect();
        return { text: a.textContent, visible: r.width > 0 && r.bottom <= innerHeight && r.right <= innerWidth,
                 x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
      assert.ok(link.visible, `the download link is not visible: ${JSON.stringify(link)}`);
      await page.client.Input.dispatchMouseEvent({ type: 'mousePressed', x: link.x, y: link.y, button: 'left', buttons: 1, clickCount: 1 });
      await page.client.Input.dispatchMouseEvent({ type: 'mouseReleased', x: link.x, y: link.y, button: 'left', buttons: 0, clickCount: 1 });
      await done;
      assert.strictEqual(fs.readFileSync(path.join(downloads, 'test.out'), 'utf8'), log);
    } finally {
      fs.rmSync(downloads, { recursive: true, force: true });
    }
    // The click on the link, off the canvas, was no click of the game's.
    await assertPicture(page, await page.next('input'), snaps, 'menu_after_win');

    // Keys that type nothing leave the game running; a typed key ends it.
    for (const name of ['Left', 'Shift', 'F1']) await page.key(KEYS[name]);
    await assertPicture(page, await page.next('input'), snaps, 'menu_before_end');
    assert.strictEqual(await page.eval('hanoi.ended'), false);
    await page.key(KEYS.q);
    await until(page.client, 'hanoi.ended', 'the game to end');
    const end = await page.eval(`({ status: document.getElementById('status').textContent,
      restart: !document.getElementById('restart').hidden })`);
    assert.deepStrictEqual(end, { status: 'Jocul s-a încheiat.', restart: true });
    assert.strictEqual(await page.eval('hanoi.moveLog()'), log);
  });
});

// Each of the control keys that type a character ends the game, at another scale each time, in
// a page whose first action is a scaled click through the menu.
for (const [name, size] of [['Enter', [700, 1000]], ['Escape', [1600, 900]], ['Backspace', [500, 320]], ['Tab', [1300, 740]]]) {
  test(`${name} ends the game (window ${size.join(' x ')})`, async () => {
    await withPage({ width: size[0], height: size[1] }, async (page) => {
      const menu = await page.next('input');
      await page.click(400, 565); // >> AJUTOR
      const help = await page.next('input');
      assert.notStrictEqual(help.hash, menu.hash, 'the click on >> AJUTOR was lost');
      await page.key(KEYS[name]);
      await until(page.client, 'hanoi.ended', 'the game to end');
      assert.strictEqual(await page.eval('hanoi.moveLog()'), '');
    });
  });
}
