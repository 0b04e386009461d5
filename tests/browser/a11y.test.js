// a11y.test.js: axe-core, as the lockfile pins it, run in the page in headless Chromium (node
// --test) in each state a player meets: the menu, a won game's results, the end panel, a phone
// upright and sideways, and the panel of a game that could not be loaded. Every rule axe runs by
// default must pass. HANOI_WEB_BUILD is the web build's folder.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test } = require('node:test');
const { until } = require('./browser');
const { KEYS, WEB_SITE, withPage } = require('./game_page');

const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

// axe's violations in the page as it is now: each rule's id and the elements that break it.
async function violations(page) {
  await page.eval(AXE);
  return page.eval(`axe.run(document, { resultTypes: ['violations'] }).then((results) =>
    results.violations.map((v) => ({ rule: v.id, nodes: v.nodes.map((node) => node.target.join(' ')) })))`);
}

// A copy of the site without hanoi.js, which the caller removes.
function brokenSite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hanoi-a11y-'));
  fs.cpSync(WEB_SITE, dir, { recursive: true });
  for (const name of ['hanoi.js', 'hanoi.js.gz', 'hanoi.js.br']) fs.rmSync(path.join(dir, name), { force: true });
  return dir;
}

const DESKTOP = { width: 1300, height: 740 };
const STATES = [
  { name: 'the menu', view: DESKTOP, reach: (page) => page.next('input') },
  {
    name: 'a won game\'s result and the best results', view: DESKTOP,
    reach: async (page) => {
      await page.next('input');
      for (const [x, y, what] of [[400, 420, 'input'], [250, 200, 'input'], [250, 525, 'input'], [650, 400, 'delay 3000']]) {
        await page.click(x, y); // >> PLAY, one disk, moved to the middle tower
        await page.next(what);
      }
      await until(page.client, 'document.querySelector("#results tbody tr")', 'the best results');
    },
  },
  {
    name: 'the end panel', view: DESKTOP,
    reach: async (page) => {
      await page.next('input');
      await page.click(100, 650); // a dead spot of the menu: the game takes the keys
      await page.key(KEYS.q);
      await until(page.client, '!document.getElementById("end").hidden', 'the end panel');
    },
  },
  { name: 'an upright phone', view: { width: 390, height: 844, scale: 3, mobile: true }, reach: (page) => page.next('input') },
  { name: 'a sideways phone', view: { width: 844, height: 390, scale: 3, mobile: true }, reach: (page) => page.next('input') },
  {
    name: 'the panel of a game that could not be loaded', view: DESKTOP, broken: true, expected: [/404/],
    reach: (page) => until(page.client, 'document.getElementById("failed")?.hidden === false', 'the page to tell'),
  },
];
for (const c of STATES) {
  test(`axe finds nothing on ${c.name}`, async () => {
    const root = c.broken ? brokenSite() : WEB_SITE;
    try {
      await withPage({ root, ...c.view, start: !c.broken, expected: c.expected }, async (page) => {
        await c.reach(page);
        assert.deepStrictEqual(await violations(page), []);
      });
    } finally {
      if (c.broken) fs.rmSync(root, { recursive: true, force: true });
    }
  });
}
