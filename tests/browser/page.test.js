// page.test.js: the web build's page in headless Chromium (node --test). HANOI_WEB_BUILD is the web
// build's folder, HANOI_REPLAY the native replay tool, whose snapshots of the same moments the
// canvas must match pixel for pixel, as the desktop window shows them at the canvas's size
// (PNG_PROBE, the tests' png_probe, reads the snapshots and draws that picture).
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test } = require('node:test');
const { until } = require('./browser');
const { KEYS, hashRgb, withPage } = require('./game_page');

const REPLAY = process.env.HANOI_REPLAY || 'build/hanoi-replay';
const PNG_PROBE = process.env.PNG_PROBE || 'build/tests/png_probe';

// { width, height, rgb } of a PNG file as png_probe reads it, rgb its pixels' bytes row by row.
function readPng(file) {
  const probe = path.resolve(PNG_PROBE);
  const [width, height] = execFileSync(probe, ['size', file], { encoding: 'utf8' }).trim().split('x').map(Number);
  return { width, height, rgb: execFileSync(probe, ['rgb', file], { maxBuffer: width * height * 3 + 1 }) };
}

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

// Runs session through the replay tool: { log, rgb(name), view(name, width, height), doubled(name),
// close() }, the snapshot `name` as the replay tool wrote it, as a canvas of width x height shows
// it, and with every pixel a 2 x 2 square.
function replaySnapshots(session) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hanoi-web-snaps-'));
  execFileSync(path.resolve(REPLAY), { cwd: dir, input: session, stdio: ['pipe', 'ignore', 'inherit'] });
  const file = (name) => path.join(dir, `${name}.png`);
  return {
    log: fs.readFileSync(path.join(dir, 'test.out'), 'utf8'),
    rgb: (name) => readPng(file(name)).rgb,
    view(name, width, height) {
      const out = path.join(dir, `${name}-${width}x${height}.png`);
      if (!fs.existsSync(out)) execFileSync(path.resolve(PNG_PROBE), ['view', file(name), `${width}`, `${height}`, out]);
      return readPng(out).rgb;
    },
    doubled(name) {
      const { width, height, rgb } = readPng(file(name)), out = Buffer.alloc(rgb.length * 4);
      for (let y = 0; y < 2 * height; ++y)
        for (let x = 0; x < 2 * width; ++x)
          rgb.copy(out, (y * 2 * width + x) * 3, ((y >> 1) * width + (x >> 1)) * 3, ((y >> 1) * width + (x >> 1)) * 3 + 3);
      return out;
    },
    close: () => fs.rmSync(dir, { recursive: true, force: true }),
  };
}

// The canvas at the latest wait shows picture(name), RGB bytes at the canvas's size.
async function assertPicture(page, wait, picture, name) {
  const expected = picture(name);
  if (wait.hash === hashRgb(expected)) return;
  const differing = await page.differingPixels(expected);
  assert.fail(`the ${wait.width} x ${wait.height} canvas differs from ${name} in ${differing} pixels`);
}

test('a whole session in a scaled page: the same pictures and move log as hanoi-replay', async () => {
  const shot = replaySnapshots(SESSION);
  assert.strictEqual(shot.log, '3\n1 3\n1 2\n3 2\n', 'the replay session itself');
  const log = shot.log;
  // 1000 x 600: the picture is drawn at about 0.77 of its size; clicks map back to the drawing area.
  try {
    await withPage({ width: 1000, height: 600 }, async (page) => {
      assert.strictEqual(await page.eval('document.title'), 'Turnurile din Hanoi');
      assert.strictEqual(await page.eval('document.querySelectorAll("canvas").length'), 1);
      assert.strictEqual(await page.eval('fetch(document.querySelector("link[rel=icon]").href).then((r) => r.status)'), 200);
      // The canvas's box spans the page's width above the footer; its backing store has the box's size.
      const layout = await page.eval(`(() => { const r = document.querySelector('canvas').getBoundingClientRect();
        const footer = document.querySelector('footer').getBoundingClientRect();
        return { left: r.left, right: innerWidth - r.right, top: r.top, below: footer.top - r.bottom,
                 background: getComputedStyle(document.body).backgroundColor }; })()`);
      assert.deepStrictEqual(layout, { left: 0, right: 0, top: 0, below: 0, background: 'rgb(0, 0, 0)' });
      assert.deepStrictEqual(page.box.backing, [page.box.width, page.box.height]);
      const seen = (name) => shot.view(name, ...page.box.backing);

      await assertPicture(page, await page.next('delay 3000'), seen, 'title');
      await assertPicture(page, await page.next('input'), seen, 'menu');
      assert.strictEqual(await page.eval('hanoi.moveLog()'), '', 'the log is empty at the start');

      // The middle button does nothing; the context menu never opens over the canvas.
      await page.click(400, 300, 'middle');
      await assertPicture(page, await page.next('input'), seen, 'menu');
      assert.strictEqual(await page.eval(`document.querySelector('canvas').dispatchEvent(
        new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))`), false);

      // AUTORUN, 2 disks chosen with the right button, to its end.
      await page.click(400, 300);
      await assertPicture(page, await page.next('input'), seen, 'chooser');
      await page.click(650, 200, 'right');
      await assertPicture(page, await page.next('input'), seen, 'menu_after_autorun');
      assert.strictEqual(await page.eval('hanoi.moveLog()'), '3\n');

      // PLAY by a tap, 2 disks, a refused move, the win.
      await page.tap(400, 420);
      await page.next('input');
      await page.click(650, 200);
      await assertPicture(page, await page.next('input'), seen, 'board');
      await page.clicks([[250, 475], [1050, 400], [250, 525], [1050, 400]]);
      await assertPicture(page, await page.next('input'), seen, 'refused');
      await page.clicks([[250, 525], [650, 400], [1050, 525], [650, 400]]);
      await assertPicture(page, await page.next('delay 3000'), seen, 'victory');
      await assertPicture(page, await page.next('input'), seen, 'menu_after_win');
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
      await assertPicture(page, await page.next('input'), seen, 'menu_after_win');

      // The link took the focus, and with it the keys: a click on a dead spot of the menu gives
      // them back to the game. Keys that type nothing leave the game running; a typed key ends it.
      await page.click(100, 650);
      await assertPicture(page, await page.next('input'), seen, 'menu_after_win');
      for (const name of ['Left', 'Shift', 'F1']) await page.key(KEYS[name]);
      await assertPicture(page, await page.next('input'), seen, 'menu_before_end');
      assert.strictEqual(await page.eval('hanoi.ended'), false);
      await page.key(KEYS.q);
      await until(page.client, 'hanoi.ended', 'the game to end');
      const end = await page.eval(`({ status: document.getElementById('status').textContent,
        restart: !document.getElementById('restart').hidden })`);
      assert.deepStrictEqual(end, { status: 'Jocul s-a încheiat.', restart: true });
      assert.strictEqual(await page.eval('hanoi.moveLog()'), log);
    });
  } finally {
    shot.close();
  }
});

// Each of the control keys that type a character ends the game, at another scale each time, in
// a page whose first action is a scaled click through the menu.
for (const [name, size] of [['Enter', [700, 1000]], ['Escape', [1600, 900]], ['Backspace', [500, 320]]]) {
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

// Keys reach the game only while it has the focus, which only the player gives it: until a click,
// a tap or Tab puts it there, keys are the page's (Space scrolls it). Each case types a key the
// game would end on before the focus is given, then gives it with a press on >> AJUTOR, which the
// game must still take; a letter then ends the game.
const DESKTOP = { width: 1300, height: 740 };
const FOCUS_CASES = [
  {
    name: 'Space before any click scrolls the page, and a click gives the game the keys',
    view: DESKTOP,
    before: async (page) => {
      await page.eval(`void (window.__scrolled = new Promise((resolve) => addEventListener('scrollend', () => resolve(scrollY), { once: true })))`);
      await page.key(KEYS.Space);
      assert.ok(await page.eval('__scrolled') > 0, 'Space did not scroll the page');
      await page.eval(`scrollTo({ top: 0, behavior: 'instant' })`);
      assert.strictEqual(await page.eval('scrollY'), 0);
    },
    give: (page) => page.click(400, 565),
  },
  {
    name: 'a key typed on a touch screen before any tap is the page\'s, and a tap gives the game the keys',
    view: { width: 844, height: 390, scale: 2, mobile: true },
    before: (page) => page.key(KEYS.q),
    give: (page) => page.tap(400, 565),
  },
];
for (const c of FOCUS_CASES) {
  test(`the focus: ${c.name}`, async () => {
    await withPage(c.view, async (page) => {
      const menu = await page.next('input');
      assert.strictEqual(await page.eval('document.activeElement.tagName'), 'BODY', 'the focus at the start');
      await c.before(page);
      await c.give(page);
      await page.next('delay 500');
      const help = await page.next('input');
      assert.notStrictEqual(help.hash, menu.hash, 'the press on >> AJUTOR was lost');
      assert.deepStrictEqual(await page.eval('[document.activeElement.id, document.activeElement.matches(":focus-visible")]'),
        ['screen', false], 'the focus after the press (on the game, without the ring that Tab shows)');
      await page.key(KEYS.q);
      await until(page.client, 'hanoi.ended', 'the game to end');
    });
  });
}

// Tab gives the game the focus, with a ring that shows it, and takes it on to the footer without
// ending anything; keys typed there are the footer's, and Shift+Tab gives the game the keys again.
test('the focus: Tab moves it onto the game and on to the footer, and keys end the game only there', async () => {
  await withPage(DESKTOP, async (page) => {
    const focused = () => page.eval('document.activeElement.id || document.activeElement.tagName');
    const menu = await page.next('input');
    await page.key(KEYS.Tab);
    assert.deepStrictEqual(await page.eval('[document.activeElement.id, document.activeElement.matches(":focus-visible")]'),
      ['screen', true], 'the first Tab, onto the game with its ring');
    await page.key(KEYS.Tab);
    assert.strictEqual(await page.eval('document.activeElement.closest("footer") !== null'), true, 'Tab left the focus in the game');
    for (const name of ['q', 'Escape', 'Backspace']) await page.key(KEYS[name]);
    await page.key(KEYS.Tab, 8);
    assert.strictEqual(await focused(), 'screen');
    await page.click(400, 565); // >> AJUTOR: the game took none of the keys typed in the footer
    const help = await page.next('input');
    assert.notStrictEqual(help.hash, menu.hash, 'the click on >> AJUTOR was lost');

    await page.key(KEYS.Tab);
    await page.click(901, 50); // MENIU: the click gives the game the focus again
    await page.next('input');
    assert.strictEqual(await focused(), 'screen');
    await page.key(KEYS.q);
    await until(page.client, 'hanoi.ended', 'the game to end');
  });
});

// The menu, a click on >> AJUTOR, the help page, a click on its MENIU button, the menu again.
const MAPPING_SESSION = `
1000 snap title.png
7200 snap menu.png
7300 click 331 565
8500 snap help.png
8600 click 901 50
9500 snap menu_again.png
9600 key q
`;

// The canvas at device-pixel ratio 2 and at a scale of 1.5: its backing store, its pictures, and
// clicks and taps one device pixel either side of a target's edge. >> AJUTOR is hit from area
// x 331 on, the help page's MENIU button from x 901 on; the points are viewport coordinates.
const MAPPING_CASES = [
  {
    name: 'device-pixel ratio 2, a 1300 x 700 box: a 2600 x 1400 canvas, every pixel a crisp 2 x 2 square',
    scale: 2, box: { width: 1300, height: 700 }, backing: [2600, 1400],
    picture: (shot) => (name) => shot.doubled(name),
    // Area pixel x spans CSS pixels x to x + 1, in halves of device pixels.
    ajutor: { miss: { x: 330.75, y: 565.25 }, hit: { x: 331.25, y: 565.25 } },
    meniu: { miss: { x: 900.75, y: 50.25 }, hit: { x: 901.25, y: 50.25 } },
  },
  {
    name: 'device-pixel ratio 1, a 1950 x 1050 box: the picture of the desktop window at 1950 x 1050',
    scale: 1, box: { width: 1950, height: 1050 }, backing: [1950, 1050],
    picture: (shot) => (name) => shot.view(name, 1950, 1050),
    // Window pixel 495 shows area x 330, 496 shows 331; 1350 shows 900, 1351 shows 901.
    ajutor: { miss: { x: 495.5, y: 848.5 }, hit: { x: 496.5, y: 848.5 } },
    meniu: { miss: { x: 1350.5, y: 75.5 }, hit: { x: 1351.5, y: 75.5 } },
  },
];

for (const c of MAPPING_CASES) {
  test(c.name, async () => {
    const shot = replaySnapshots(MAPPING_SESSION);
    const picture = c.picture(shot);
    try {
      await withPage({ width: 1300, height: 740, scale: c.scale, box: c.box }, async (page) => {
        assert.deepStrictEqual(page.box.backing, c.backing, 'the canvas backing store');
        const title = await page.next('delay 3000');
        assert.deepStrictEqual([title.width, title.height], c.backing);
        await assertPicture(page, title, picture, 'title');
        await assertPicture(page, await page.next('input'), picture, 'menu');

        await page.clickAt(c.ajutor.miss);
        await assertPicture(page, await page.next('input'), picture, 'menu');
        await page.clickAt(c.ajutor.hit);
        await page.next('delay 500');
        await assertPicture(page, await page.next('input'), picture, 'help');

        await page.tapAt(c.meniu.miss);
        await assertPicture(page, await page.next('input'), picture, 'help');
        await page.tapAt(c.meniu.hit);
        await page.next('delay 500');
        await assertPicture(page, await page.next('input'), picture, 'menu_again');
      });
    } finally {
      shot.close();
    }
  });
}

// The backing store follows the box and the device-pixel ratio (as a zoom changes it) while the
// game waits, and the picture is drawn anew at each size.
test('the canvas follows resizes, and a zoom that changes its pixel ratio', async () => {
  const shot = replaySnapshots(MAPPING_SESSION);
  try {
    await withPage({ width: 1300, height: 740, box: { width: 1300, height: 700 } }, async (page) => {
      await assertPicture(page, await page.next('input'), (name) => shot.rgb(name), 'menu');
      const around = 740 - page.box.height; // the page's own parts above and below the canvas
      for (const { width, height, scale, backing, picture } of [
        { width: 1300, height: 700, scale: 2, backing: [2600, 1400], picture: (name) => shot.doubled(name) },
        { width: 1950, height: 1050, scale: 1, backing: [1950, 1050], picture: (name) => shot.view(name, 1950, 1050) },
        { width: 975, height: 788, scale: 2, backing: [1950, 1576], picture: (name) => shot.view(name, 1950, 1576) },
      ]) {
        await page.resize({ width, height: height + around, scale });
        const wait = await page.next('input', backing);
        await page.measure();
        assert.deepStrictEqual(page.box.backing, backing);
        await assertPicture(page, wait, picture, 'menu');
      }
      // Clicks map through the latest size: >> AJUTOR, on the picture between black bands.
      await page.click(600, 565);
      await page.next('delay 500');
      await assertPicture(page, await page.next('input'), (name) => shot.view(name, 1950, 1576), 'help');
    });
  } finally {
    shot.close();
  }
});

// DOM listeners only queue: the game runs in a task of its own, after the listener has returned.
// After the game has ended, nothing is queued: the heap stays as it was through 2 x 10^5 clicks,
// and keys do the page's own work again.
test('input wakes the game from a task of its own, and after the end is no longer queued', async () => {
  await withPage({ width: 1300, height: 740 }, async (page) => {
    const menu = await page.next('input');
    const during = await page.eval(`(() => {
      const canvas = document.querySelector('canvas'), r = canvas.getBoundingClientRect();
      const at = { clientX: r.left + 600 * r.width / 1300, clientY: r.top + 565 * r.height / 700, bubbles: true, cancelable: true };
      const before = __test.waits.length, hash = __test.waits[before - 1].hash;
      canvas.dispatchEvent(new MouseEvent('mousedown', at));
      canvas.dispatchEvent(new MouseEvent('mouseup', at));
      return { waits: __test.waits.length - before, unchanged: __test.waits[__test.waits.length - 1].hash === hash };
    })()`);
    assert.deepStrictEqual(during, { waits: 0, unchanged: true }, 'the game ran inside the listener');
    const highlight = await page.next('delay 500');
    assert.notStrictEqual(highlight.hash, menu.hash, 'the click was lost');
    await page.next('input');

    await page.key(KEYS.q);
    await until(page.client, 'hanoi.ended', 'the game to end');
    const heap = async () => {
      await page.client.HeapProfiler.collectGarbage();
      return (await page.client.Runtime.getHeapUsage()).usedSize;
    };
    const before = await heap();
    const tab = await page.eval(`(() => {
      const canvas = document.querySelector('canvas'), at = { clientX: 600, clientY: 300, bubbles: true, cancelable: true };
      for (let i = 0; i < 200000; ++i) {
        canvas.dispatchEvent(new MouseEvent('mousedown', at));
        canvas.dispatchEvent(new MouseEvent('mouseup', at));
      }
      return dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab', cancelable: true }));
    })()`);
    const grown = (await heap()) - before;
    assert.ok(grown < 4 * 1024 * 1024, `the heap grew by ${(grown / 1048576).toFixed(1)} MB after the end`);
    assert.strictEqual(tab, true, 'Tab was taken from the page after the end');
  });
});
