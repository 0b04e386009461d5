// progress.test.js: the player's progress beside the page's game in headless Chromium (node
// --test): the footer's line during a game of PLAY (the disks, read off the board at every scale,
// the moves, the minimum), the result of a win with its time, the best results kept in local
// storage through a reload until forgotten, what the page makes of stored results that cannot be
// a game's, and no line for the autorun or a game left unfinished. HANOI_WEB_BUILD is the web
// build's folder.
'use strict';
const assert = require('assert');
const { test } = require('node:test');
const { until } = require('./browser');
const { KEYS, withPage } = require('./game_page');

const PEGS = { 1: 250, 2: 650, 3: 1050 };
const DIGITS = { 1: [250, 200], 2: [650, 200], 3: [1050, 200], 4: [250, 500], 5: [650, 500], 6: [1050, 500] };

// [Romanian, English] of the element matching selector: its text without, and with only, its
// English span.
function texts(page, selector) {
  return page.eval(`(() => { const e = document.querySelector(${JSON.stringify(selector)}).cloneNode(true);
    const en = e.querySelector('[lang=en]'); if (en) en.remove(); return [e.textContent, en ? en.textContent : '']; })()`);
}

// The rows of the best results' table as shown (none while it is hidden), and what is kept.
async function results(page) {
  return page.eval(`({ rows: document.querySelector('#results table').hidden ? [] : [...document.querySelectorAll('#results tbody tr')]
      .map((row) => [...row.cells].map((cell) => cell.textContent)),
    none: !document.getElementById('no-results').hidden, kept: localStorage.getItem('hanoi-best') })`)
    .then((shown) => ({ ...shown, kept: JSON.parse(shown.kept) }));
}

// A game of PLAY with `disks` disks chosen from the menu, through press(x, y) (a click or a tap):
// { board, moves }, board the wait of its set-up, moves(list) making each [from, to] in turn and
// resolving at the wait after the last, for the player or, after a win, the 500 ms before the
// victory screen. The test knows the towers to press on each one's top disk.
async function play(page, disks, press = (x, y) => page.click(x, y)) {
  await press(400, 420); // >> PLAY
  await page.next('input');
  await press(...DIGITS[disks]);
  const board = await page.next('delay 200');
  await page.next('input');
  const towers = [[], Array.from({ length: disks }, (_, i) => disks - i), [], []];
  async function moves(list) {
    let wait;
    for (const [from, to] of list) {
      await press(PEGS[from], 575 - 50 * towers[from].length);
      await page.next('input');
      await press(PEGS[to], 400);
      const disk = towers[from][towers[from].length - 1], top = towers[to][towers[to].length - 1];
      if (!top || top > disk) towers[to].push(towers[from].pop());
      wait = await page.next(towers[2].length === disks ? 'delay 500' : 'input');
    }
    return wait;
  }
  return { board, moves };
}

// The seconds a result shows ("4,2 s", "1 min 4,2 s"; "4.2 s" in English).
function seconds(text) {
  const found = /(?:(\d+) min )?(\d+)[,.](\d) s/.exec(text);
  assert.ok(found, `no time in "${text}"`);
  return Number(found[1] || 0) * 60 + Number(`${found[2]}.${found[3]}`);
}

test('progress: the moves against the minimum, the wins with their time, the best results kept until forgotten', async () => {
  await withPage({ width: 1000, height: 600 }, async (page) => {
    await page.next('input');
    const box = await page.measure();
    assert.deepStrictEqual(await texts(page, '#progress'), ['', ''], 'a line before any game');
    assert.deepStrictEqual(await results(page), { rows: [], none: true, kept: null });

    // Two disks in five moves, with a refused move among them.
    let game = await play(page, 2);
    assert.deepStrictEqual(await texts(page, '#progress'), ['Discuri: 2 · mutări: 0 · minimul: 3', 'Disks: 2 · moves: 0 · minimum: 3']);
    for (const [move, count] of [[[1, 3], 1], [[1, 3], 1], [[3, 1], 2], [[1, 3], 3], [[1, 2], 4]]) {
      await game.moves([move]);
      assert.deepStrictEqual(await texts(page, '#progress'), [`Discuri: 2 · mutări: ${count} · minimul: 3`,
        `Disks: 2 · moves: ${count} · minimum: 3`], `after the move ${move.join(' to ')}`);
    }
    const win = await game.moves([[3, 2]]);
    await page.next('delay 3000');
    const shown = await texts(page, '#progress'), time = win.at - game.board.at;
    assert.deepStrictEqual(await page.measure(), box, 'the canvas\'s box with the result shown');
    assert.match(shown[0], /^Câștigat! Mutări: 5 \(minimul: 3\) · timp: \d+,\d s$/);
    assert.match(shown[1], /^Won! Moves: 5 \(minimum: 3\) · time: \d+\.\d s$/);
    assert.ok(Math.abs(seconds(shown[0]) - time / 1000) <= 0.06, `${shown[0]}: the game took ${time} ms, from its board to its last move`);
    const announced = await texts(page, '#won');
    assert.deepStrictEqual(announced, [`Joc câștigat cu 2 discuri: 5 mutări, minimul fiind 3, în ${shown[0].split('timp: ')[1]}. Cel mai bun rezultat.`,
      `Game won with 2 disks: 5 moves, the minimum being 3, in ${shown[1].split('time: ')[1]}. Your best.`]);
    assert.strictEqual(await page.eval('document.getElementById("won").getAttribute("role")'), 'status');
    let best = await results(page);
    assert.deepStrictEqual(best.rows, [['2', '5 (minimul: 3)(minimum: 3)', shown[0].split('timp: ')[1]]]);
    assert.deepStrictEqual(Object.keys(best.kept), ['2']);
    assert.strictEqual(best.kept[2].moves, 5);
    assert.ok(Math.abs(best.kept[2].ms - time) <= 5, `kept ${best.kept[2].ms} ms for a game of ${time}`);
    // The result stays beside the menu until the next game.
    await page.next('input');
    assert.deepStrictEqual(await texts(page, '#progress'), shown);

    // In the fewest moves: the best result for two disks now.
    game = await play(page, 2);
    assert.deepStrictEqual(await texts(page, '#won'), ['', ''], 'the last win still announced in a new game');
    await game.moves([[1, 3], [1, 2], [3, 2]]);
    await page.next('delay 3000');
    assert.match((await texts(page, '#progress'))[0], /^Câștigat! Mutări: 3 \(minimul\) · timp: /);
    assert.match((await texts(page, '#won'))[0], /^Joc câștigat cu 2 discuri: 3 mutări, numărul minim, în .* Cel mai bun rezultat\.$/);
    best = await results(page);
    assert.deepStrictEqual(best.rows.map((row) => row.slice(0, 2)), [['2', '3 (minimul)(the minimum)']]);
    await page.next('input');

    // Five moves again: no better than the best, which stays; one disk, a row of its own.
    game = await play(page, 2);
    await game.moves([[1, 3], [3, 1], [1, 3], [1, 2], [3, 2]]);
    await page.next('delay 3000');
    assert.match((await texts(page, '#won'))[0], /^Joc câștigat cu 2 discuri: 5 mutări, minimul fiind 3, în [^.]*\.$/);
    assert.deepStrictEqual((await results(page)).rows, best.rows);
    await page.next('input');
    game = await play(page, 1);
    await game.moves([[1, 2]]);
    await page.next('delay 3000');
    assert.match((await texts(page, '#won'))[1], /^Game won with 1 disk: 1 move, the fewest, in .* Your best\.$/);
    await page.next('input');

    // Left by MENIU after a move: no line, nothing kept.
    game = await play(page, 3);
    await game.moves([[1, 2]]);
    await page.click(1100, 50);
    await page.next('delay 500');
    await page.next('input');
    assert.deepStrictEqual(await texts(page, '#progress'), ['', '']);
    best = await results(page);
    assert.deepStrictEqual(best.rows.map((row) => row[0]), ['1', '2']);

    // Kept through a reload; forgotten with the button, and then through a reload too.
    await page.reload();
    assert.deepStrictEqual(await results(page), best);
    await page.eval('document.getElementById("forget").scrollIntoView()');
    await page.clickAt(await page.centre('#forget'));
    assert.deepStrictEqual(await results(page), { rows: [], none: true, kept: null });
    assert.strictEqual(await page.eval('document.activeElement.id'), 'forget');
    await page.reload();
    assert.deepStrictEqual(await results(page), { rows: [], none: true, kept: null });
  });
});

// The moves that solve `disks` disks from tower `from` to tower `to`, fewest first.
function solution(disks, from, to) {
  if (disks === 0) return [];
  const via = 6 - from - to;
  return [...solution(disks - 1, from, via), [from, to], ...solution(disks - 1, via, to)];
}

// Counted in words past twenty: "de mutări".
test('progress: five disks won in the fewest moves, 31 of them', async () => {
  await withPage({ width: 1366, height: 768 }, async (page) => {
    await page.next('input');
    const game = await play(page, 5);
    await game.moves(solution(5, 1, 2));
    await page.next('delay 3000');
    assert.match((await texts(page, '#progress'))[0], /^Câștigat! Mutări: 31 \(minimul\) · timp: /);
    const announced = await texts(page, '#won');
    assert.match(announced[0], /^Joc câștigat cu 5 discuri: 31 de mutări, numărul minim, în .* Cel mai bun rezultat\.$/);
    assert.match(announced[1], /^Game won with 5 disks: 31 moves, the fewest, in /);
    assert.deepStrictEqual((await results(page)).rows.map((row) => row.slice(0, 2)), [['5', '31 (minimul)(the minimum)']]);
  });
});

// What another version of the page, or anyone, may have left under the page's key: only results
// that a game can have are shown.
const STORED = [
  { name: 'results that no game can have beside one that can', stored: JSON.stringify({
    1: { moves: 0, ms: 900 }, 2: { moves: 3, ms: 'soon' }, 3: { moves: 7.5, ms: 100 }, 4: { moves: 15, ms: 20500 },
    5: { moves: 40, ms: -1 }, 6: null, 7: { moves: 127, ms: 1000 } }), rows: [['4', '15 (minimul)(the minimum)', '20,5 s']] },
  { name: 'text that is not JSON', stored: '{"2": {"moves": 3', rows: [] },
  { name: 'a number', stored: '12', rows: [] },
  { name: 'a long game', stored: JSON.stringify({ 6: { moves: 200, ms: 754321 } }), rows: [['6', '200 (minimul: 63)(minimum: 63)', '12 min 34,3 s']] },
];
test('progress: stored results that no game can have are not shown', async () => {
  await withPage({ width: 1300, height: 740 }, async (page) => {
    for (const c of STORED) {
      await page.eval(`localStorage.setItem('hanoi-best', ${JSON.stringify(c.stored)})`);
      await page.reload();
      const { rows, none } = await page.eval(`({ none: !document.getElementById('no-results').hidden,
        rows: [...document.querySelectorAll('#results tbody tr')].map((row) => [...row.cells].map((cell) => cell.textContent)) })`);
      assert.deepStrictEqual({ rows, none }, { rows: c.rows, none: c.rows.length === 0 }, c.name);
    }
  });
});

// The disk count is read off the board, at whatever scale the picture has, and the line takes
// nothing from the game's box; each game is left another way, which takes the line away.
const BOARDS = [
  {
    name: 'one disk in a 500 x 320 window, the picture at 0.38 of its size', view: { width: 500, height: 320 }, disks: 1,
    leave: async (page) => {
      await page.click(1100, 50);
      await page.next('delay 500');
      await page.next('input');
    },
  },
  {
    name: 'four disks at device-pixel ratio 2, between black bands', view: { width: 975, height: 788, scale: 2 }, disks: 4,
    leave: async (page) => {
      await page.key(KEYS.q);
      await until(page.client, 'hanoi.ended', 'the game to end');
    },
  },
  {
    name: 'five disks in a window too narrow for the footer\'s line', view: { width: 700, height: 600 }, disks: 5,
    leave: async (page) => {
      await page.click(1100, 50);
      await page.next('delay 500');
      await page.next('input');
    },
  },
  {
    name: 'six disks on a phone held sideways, tapped', view: { width: 844, height: 390, scale: 3, mobile: true }, disks: 6,
    tap: true,
    leave: async (page) => {
      await page.tap(1100, 50);
      await page.next('delay 500');
      await page.next('input');
    },
  },
];
for (const c of BOARDS) {
  test(`progress: the disks of the board, ${c.name}`, async () => {
    await withPage(c.view, async (page) => {
      await page.next('input');
      const box = await page.measure();
      const game = await play(page, c.disks, c.tap ? (x, y) => page.tap(x, y) : undefined);
      const minimum = 2 ** c.disks - 1;
      assert.deepStrictEqual(await texts(page, '#progress'), [`Discuri: ${c.disks} · mutări: 0 · minimul: ${minimum}`,
        `Disks: ${c.disks} · moves: 0 · minimum: ${minimum}`]);
      await game.moves([[1, 3]]);
      assert.deepStrictEqual((await texts(page, '#progress'))[0], `Discuri: ${c.disks} · mutări: 1 · minimul: ${minimum}`);
      assert.deepStrictEqual(await page.measure(), box, 'the canvas\'s box with the line shown');
      await c.leave(page);
      assert.deepStrictEqual(await texts(page, '#progress'), ['', '']);
    });
  });
}

// The line takes no room from the game, whatever it shows, at any width: the canvas's box is the
// same without it.
const VIEWS = [[1366, 768], [1000, 600], [820, 600], [790, 600], [700, 600], [500, 320], [400, 600], [390, 844, 3, true]];
test('progress: the line takes no room from the game, at any width', async () => {
  await withPage({ width: 1300, height: 740 }, async (page) => {
    for (const [width, height, scale = 1, mobile = false] of VIEWS) {
      await page.resize({ width, height, scale, mobile });
      const boxes = await page.eval(`(() => {
        const line = document.getElementById('progress'), canvas = document.querySelector('canvas'), shown = line.cloneNode(true);
        const box = () => { const r = canvas.getBoundingClientRect(); return [r.top, r.width, r.height]; };
        line.textContent = 'Câștigat! Mutări: 163 (minimul: 63) · timp: 12 min 34,5 s';
        line.insertAdjacentHTML('beforeend', '<span lang="en">Won! Moves: 163 (minimum: 63) · time: 12 min 34.5 s</span>');
        const full = box();
        line.style.display = 'none';
        const none = box();
        line.replaceWith(shown);
        return { full, none }; })()`);
      assert.deepStrictEqual(boxes.full, boxes.none, `at ${width} x ${height}`);
    }
  });
});

// The autorun is no game of the player's: no line through its moves and its end.
test('progress: no line during the autorun', async () => {
  await withPage({ width: 1300, height: 740 }, async (page) => {
    await page.next('input');
    await page.click(400, 300); // >> AUTORUN
    await page.next('input');
    await page.click(650, 200); // 2 disks
    for (const what of ['delay 200', 'delay 300', 'delay 300', 'delay 300', 'delay 1000', 'input']) {
      await page.next(what);
      assert.deepStrictEqual(await texts(page, '#progress'), ['', ''], `at the wait for ${what}`);
    }
    assert.strictEqual(await page.eval('hanoi.moveLog()'), '3\n');
  });
});
