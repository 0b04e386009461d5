// game_page.js: one tab with the game's page loaded and instrumented for the tests, in a viewport of
// a given size and device-pixel ratio. The page's own hanoi-waiting events are logged with what
// the game waits for, how many input events the page had received by then, and the canvas's
// picture and size at that moment; a test waits for a logged wait, never for a length of time.
// Every request of the page that fails is logged too.
'use strict';
const assert = require('assert');
const path = require('path');
const { connect, evaluate, launch, until } = require('./browser');
const { serve } = require('../../web/serve');

const WEB_BUILD = path.resolve(process.env.HANOI_WEB_BUILD || 'build-web');
const WEB_SITE = path.join(WEB_BUILD, 'site');

// Runs in the page before its own scripts.
const INSTRUMENT = `(() => {
  let inputs = 0;
  for (const type of ['mousedown', 'mouseup', 'touchstart', 'touchend', 'keydown'])
    addEventListener(type, () => { ++inputs; }, true);
  const waits = [];
  addEventListener('hanoi-waiting', (event) => {
    const canvas = document.querySelector('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0x811c9dc5;
    for (let i = 0; i < data.length; i += 4)
      for (let k = 0; k < 3; ++k) hash = Math.imul(hash ^ data[i + k], 16777619);
    waits.push({ what: event.detail, inputs, at: performance.now(), hash: hash >>> 0, width: canvas.width, height: canvas.height, data });
    if (waits.length > 4) delete waits[waits.length - 5].data; // pictures of the latest few only
  });
  window.__test = { waits, inputs: () => inputs };
})();`;

// FNV-1a over the RGB bytes, as the page computes it.
function hashRgb(rgb) {
  let hash = 0x811c9dc5;
  for (const byte of rgb) hash = Math.imul(hash ^ byte, 16777619);
  return hash >>> 0;
}

class GamePage {
  // A tab of width x height CSS pixels at device-pixel ratio scale (a phone's with touch when
  // mobile), showing url.
  // With start false, open returns once the page has loaded, whether or not the game starts;
  // prepare(client, url), when given, runs before the page is first asked for.
  static async open(port, url, { width, height, scale = 1, mobile = false, start = true, prepare } = {}) {
    const page = new GamePage();
    Object.assign(page, await connect(port));
    page.failures = []; // "STATUS URL" of every request that failed
    page.client.Network.responseReceived(({ response }) => {
      if (response.status >= 400) page.failures.push(`${response.status} ${response.url}`);
    });
    page.client.Network.loadingFailed(({ errorText, canceled }) => {
      if (!canceled) page.failures.push(errorText);
    });
    await page.client.Network.enable();
    await page.client.Page.addScriptToEvaluateOnNewDocument({ source: INSTRUMENT });
    await page.resize({ width, height, scale, mobile });
    if (mobile) await page.client.Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
    if (prepare) await prepare(page.client, url);
    await page.client.Page.navigate({ url });
    if (start) await page.started();
    else await until(page.client, 'document.readyState === "complete"', 'the page to load');
    return page;
  }

  // The page loaded anew.
  async reload() {
    await this.client.Page.reload();
    await this.started();
  }

  // Once the page has loaded and the game has started (it has waited once).
  async started() {
    await until(this.client, 'document.readyState === "complete" && !!window.__test && __test.waits.length > 0',
      'the game to start');
    await this.measure();
    this.seen = 0; // waits already matched
  }

  // The viewport from now on. Headless Chromium renders a frame, and with it tells the page of a
  // new device-pixel ratio, only when asked for one: a one-pixel screenshot asks.
  async resize({ width, height, scale = 1, mobile = false }) {
    await this.client.Emulation.setDeviceMetricsOverride({ width, height, deviceScaleFactor: scale, mobile });
    await this.client.Page.captureScreenshot({ clip: { x: 0, y: 0, width: 1, height: 1, scale: 1 } });
  }

  // The canvas's box (CSS pixels) and backing store, as they are now.
  async measure() {
    this.box = await this.eval(`(() => { const c = document.querySelector('canvas'), r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, backing: [c.width, c.height] }; })()`);
    return this.box;
  }

  eval(expression) { return evaluate(this.client, expression); }

  // The viewport point over the centre of drawing-area pixel (x, y): the picture fills the box
  // with its aspect kept, centred (near enough for the game's targets, which are large).
  at(x, y) {
    const { left, top, width, height } = this.box, scale = Math.min(width / 1300, height / 700);
    return { x: left + (width - 1300 * scale) / 2 + (x + 0.5) * scale, y: top + (height - 700 * scale) / 2 + (y + 0.5) * scale };
  }

  async click(x, y, button = 'left') { await this.clickAt(this.at(x, y), button); }

  // Left clicks at the drawing-area points [x, y] in turn, each once the game has taken the one
  // before and waits for input: two clicks that reach it between the same two polls count as one.
  async clicks(points) {
    for (const [i, [x, y]] of points.entries()) {
      if (i > 0) await this.next('input');
      await this.click(x, y);
    }
  }

  // A click at viewport point { x, y }.
  async clickAt(point, button = 'left') {
    const mask = { left: 1, right: 2, middle: 4 }[button];
    await this.client.Input.dispatchMouseEvent({ type: 'mousePressed', ...point, button, buttons: mask, clickCount: 1 });
    await this.client.Input.dispatchMouseEvent({ type: 'mouseReleased', ...point, button, buttons: 0, clickCount: 1 });
  }

  async tap(x, y) { await this.tapAt(this.at(x, y)); }

  async tapAt(point) {
    await this.client.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [point] });
    await this.client.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
  }

  // key: { key, code, vk, text } as a keyboard would send them; modifiers as the DevTools protocol
  // counts them (8: Shift).
  async key({ key, code, vk, text }, modifiers = 0) {
    const common = { key, code, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk, modifiers };
    await this.client.Input.dispatchKeyEvent({ type: text ? 'keyDown' : 'rawKeyDown', ...common, text });
    await this.client.Input.dispatchKeyEvent({ type: 'keyUp', ...common });
  }

  // The next logged wait for `what` that began after every input event sent so far had reached
  // the page, with the canvas at size [width, height] when given: { what, inputs, at, hash, width,
  // height }, at its performance.now(). Fails once the game has ended without it.
  async next(what, size) {
    const inputs = await this.eval('__test.inputs()');
    const sized = size ? `&& w[i].width === ${size[0]} && w[i].height === ${size[1]}` : '';
    const waited = `the game to wait for ${what}${size ? ` at ${size.join(' x ')}` : ''}`;
    const index = await until(this.client,
      `(() => { const w = __test.waits; for (let i = ${this.seen}; i < w.length; ++i)
         if (w[i].what === ${JSON.stringify(what)} && w[i].inputs >= ${inputs} ${sized}) return i + 1;
         if (window.hanoi && hanoi.ended) return -1; })()`, waited);
    if (index < 0) throw new Error(`the game ended before ${waited}`);
    this.seen = index;
    return this.eval(`(() => { const w = __test.waits[${index - 1}];
      return { what: w.what, inputs: w.inputs, at: w.at, hash: w.hash, width: w.width, height: w.height }; })()`);
  }

  // How many pixels of the latest matched wait's picture differ from rgb.
  async differingPixels(rgb) {
    const b64 = await this.eval(`(() => { const d = __test.waits[${this.seen - 1}].data; if (!d) return ''; let s = '';
      for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]); return btoa(s); })()`);
    if (!b64) return 'some (the picture is no longer kept)';
    const page = Buffer.from(b64, 'base64');
    let count = 0;
    for (let i = 0; i < rgb.length; i += 3)
      if (page[i] !== rgb[i] || page[i + 1] !== rgb[i + 1] || page[i + 2] !== rgb[i + 2]) ++count;
    return count;
  }

  // The centre of the element matching selector, when it is shown: { x, y }, or null.
  async centre(selector) {
    return this.eval(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
      const r = e && e.getBoundingClientRect();
      return r && r.width > 0 && r.height > 0 ? { x: r.left + r.width / 2, y: r.top + r.height / 2 } : null; })()`);
  }

  close() { return this.client.close(); }
}

const KEYS = {
  q: { key: 'q', code: 'KeyQ', vk: 81, text: 'q' },
  Space: { key: ' ', code: 'Space', vk: 32, text: ' ' },
  Enter: { key: 'Enter', code: 'Enter', vk: 13, text: '\r' },
  Escape: { key: 'Escape', code: 'Escape', vk: 27 },
  Backspace: { key: 'Backspace', code: 'Backspace', vk: 8 },
  Tab: { key: 'Tab', code: 'Tab', vk: 9 },
  Left: { key: 'ArrowLeft', code: 'ArrowLeft', vk: 37 },
  Shift: { key: 'Shift', code: 'ShiftLeft', vk: 16 },
  F1: { key: 'F1', code: 'F1', vk: 112 },
};

// Runs body(page, site) on a page served from root (the web build's site unless told) in a fresh browser,
// in a viewport of width x height CSS pixels at device-pixel ratio scale; with box, the viewport
// is made as large as it takes for the canvas's box to be box.width x box.height. Afterwards no
// console error may have been logged and no request may have failed but those of expected.
async function withPage({ root = WEB_SITE, width, height, scale = 1, mobile = false, box, start = true, prepare, expected = [] },
  body) {
  const site = await serve(root);
  let browser, page;
  try {
    browser = await launch({ width, height });
    page = await GamePage.open(browser.port, site.url, { width, height, scale, mobile, start, prepare });
    if (box) {
      const around = { width: width - page.box.width, height: height - page.box.height };
      await page.resize({ width: box.width + around.width, height: box.height + around.height, scale });
      await page.reload();
      assert.deepStrictEqual([page.box.width, page.box.height], [box.width, box.height], 'the canvas box');
    }
    await body(page, site);
    const unexpected = (list) => list.filter((entry) => !expected.some((pattern) => pattern.test(entry)));
    assert.deepStrictEqual(unexpected(page.errors), [], 'errors in the browser console');
    assert.deepStrictEqual(unexpected(page.failures), [], 'requests that failed');
  } finally {
    if (page) await page.close().catch(() => {});
    if (browser) await browser.close();
    site.close(); // also where the browser did not start: an open server would keep node from ending
  }
}

module.exports = { GamePage, KEYS, WEB_SITE, hashRgb, withPage };
