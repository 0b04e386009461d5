// game_page.js: one tab with the game's page loaded and instrumented for the tests. The page's own
// hanoi-waiting events are logged with what the game waits for, how many input events the page
// had received by then, and the picture at that moment; a test waits for a logged wait, never for
// a length of time.
'use strict';
const { connect, evaluate, until } = require('./browser');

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
    waits.push({ what: event.detail, inputs, hash: hash >>> 0, data });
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
  static async open(port, url) {
    const page = new GamePage();
    Object.assign(page, await connect(port));
    await page.client.Page.addScriptToEvaluateOnNewDocument({ source: INSTRUMENT });
    await page.client.Page.navigate({ url });
    await until(page.client, 'document.readyState === "complete" && !!window.__test', 'the page to load');
    page.box = await page.eval('(() => { const r = document.querySelector("canvas").getBoundingClientRect(); return { left: r.left, top: r.top, width: r.width, height: r.height }; })()');
    page.seen = 0; // waits already matched
    return page;
  }

  eval(expression) { return evaluate(this.client, expression); }

  // The viewport point over drawing-area pixel (x, y), at the page's scale.
  at(x, y) {
    return { x: this.box.left + (x + 0.5) * this.box.width / 1300, y: this.box.top + (y + 0.5) * this.box.height / 700 };
  }

  async click(x, y, button = 'left') {
    const point = this.at(x, y), mask = { left: 1, right: 2, middle: 4 }[button];
    await this.client.Input.dispatchMouseEvent({ type: 'mousePressed', ...point, button, buttons: mask, clickCount: 1 });
    await this.client.Input.dispatchMouseEvent({ type: 'mouseReleased', ...point, button, buttons: 0, clickCount: 1 });
  }

  async tap(x, y) {
    const point = this.at(x, y);
    await this.client.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [point] });
    await this.client.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
  }

  // key: { key, code, vk, text } as a keyboard would send them.
  async key({ key, code, vk, text }) {
    const common = { key, code, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk };
    await this.client.Input.dispatchKeyEvent({ type: text ? 'keyDown' : 'rawKeyDown', ...common, text });
    await this.client.Input.dispatchKeyEvent({ type: 'keyUp', ...common });
  }

  // The next logged wait for `what` that began after every input event sent so far had reached
  // the page: { what, inputs, hash }.
  async next(what) {
    const inputs = await this.eval('__test.inputs()');
    const index = await until(this.client,
      `(() => { const w = __test.waits; for (let i = ${this.seen}; i < w.length; ++i)
         if (w[i].what === ${JSON.stringify(what)} && w[i].inputs >= ${inputs}) return i + 1; })()`,
      `the game to wait for ${what}`);
    this.seen = index;
    return this.eval(`(() => { const w = __test.waits[${index - 1}]; return { what: w.what, inputs: w.inputs, hash: w.hash }; })()`);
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

  close() { return this.client.close(); }
}

module.exports = { GamePage, hashRgb };
