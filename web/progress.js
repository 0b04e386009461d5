// progress.js: the player's progress beside the game, from what the page already hears of it
// (page.js): the game's waits (hanoi-waiting events), its move log (hanoi.moveLog) and its end
// (hanoi-ended). While a game of PLAY runs, the footer shows the disks, the moves made and the
// minimum; after a win, the moves, the time and whether they were the fewest, which the results
// below the game announce (a live region) and keep, the best for each disk count, in the
// browser's local storage until the player forgets them. Nothing here draws on the canvas or
// makes the game wait.
'use strict';

(function () {
  var STORE = 'hanoi-best';
  var line = document.getElementById('progress');
  var results = document.getElementById('results');
  var announced = document.getElementById('won');
  var best = {}; // disk count -> { moves, ms }, the fewest moves and then the shortest time
  var minimum = function (disks) { return Math.pow(2, disks) - 1; };

  // The results kept as text, those of them that can be a game's; none where nothing is kept.
  function read(text) {
    var kept = {}, stored;
    try {
      stored = JSON.parse(text);
    } catch (e) {
      return kept;
    }
    for (var disks = 1; disks <= 6; ++disks) {
      var result = stored && stored[disks];
      if (result && Number.isInteger(result.moves) && result.moves >= minimum(disks) && Number.isFinite(result.ms) && result.ms >= 0)
        kept[disks] = { moves: result.moves, ms: result.ms };
    }
    return kept;
  }

  try {
    best = read(localStorage.getItem(STORE));
  } catch (e) {
    // no storage here: the results last this visit
  }

  function keep() {
    try {
      localStorage.setItem(STORE, JSON.stringify(best));
    } catch (e) {
      // storage full or refused: the results last this visit
    }
  }

  // Tenths of a second, with the language's decimal sign; minutes past the first.
  function time(ms, comma) {
    var tenths = Math.round(ms / 100), minutes = Math.floor(tenths / 600);
    var seconds = ((tenths % 600) / 10).toFixed(1).replace('.', comma ? ',' : '.') + ' s';
    return minutes ? minutes + ' min ' + seconds : seconds;
  }

  // A count of moves in words: "1 mutare", "2 mutări", "20 de mutări"; "1 move", "2 moves".
  function moves(count, english) {
    if (english) return count + (count === 1 ? ' move' : ' moves');
    if (count === 1) return '1 mutare';
    return count + (count % 100 >= 20 || (count && count % 100 === 0) ? ' de mutări' : ' mutări');
  }

  // Romanian text, then its English in a span of its own, as the page writes both.
  function both(element, ro, en) {
    element.textContent = ro;
    var english = document.createElement('span');
    english.lang = 'en';
    english.textContent = en;
    element.appendChild(english);
  }

  function showBest() {
    var body = results.querySelector('tbody');
    body.textContent = '';
    var counts = Object.keys(best).map(Number).sort();
    counts.forEach(function (disks) {
      var row = body.insertRow(), result = best[disks];
      row.insertCell().textContent = disks;
      both(row.insertCell(), result.moves + (result.moves === minimum(disks) ? ' (minimul)' : ' (minimul: ' + minimum(disks) + ')'),
        result.moves === minimum(disks) ? '(the minimum)' : '(minimum: ' + minimum(disks) + ')');
      row.insertCell().textContent = time(result.ms, true);
    });
    results.querySelector('table').hidden = counts.length === 0;
    document.getElementById('no-results').hidden = counts.length > 0;
  }

  // The game's disk count, off the board it has drawn at its set-up pause: tower 1's levels from the
  // bottom, each a disk where it is not black. The picture sits centred in the canvas at the largest
  // scale that fits; the column read lies inside every disk and clear of the peg. 0 when unreadable.
  function disksOnBoard() {
    var canvas = document.getElementById('screen');
    var scale = Math.min(canvas.width / 1300, canvas.height / 700);
    var left = (canvas.width - 1300 * scale) / 2, top = (canvas.height - 700 * scale) / 2;
    var row = function (y) { return Math.floor(top + (y + 0.5) * scale); }; // y: the drawing area's
    try {
      var from = row(275), column = canvas.getContext('2d')
        .getImageData(Math.floor(left + 235.5 * scale), from, 1, row(525) - from + 1).data;
      var disks = 0;
      for (var level = 1; level <= 6; ++level) {
        var at = 4 * (row(575 - 50 * level) - from);
        if (Math.max(column[at], column[at + 1], column[at + 2]) < 64) break;
        disks = level;
      }
      return disks;
    } catch (e) {
      return 0;
    }
  }

  var logLines = function () { return window.hanoi.moveLog().split('\n').filter(Boolean); };

  var board = null; // a board just set up: { disks, from (its first line in the log), at }
  var game = null;  // the game of PLAY that runs: as board, and { moves, movedAt }

  function showGame() {
    var total = game.disks ? minimum(game.disks) : '?';
    both(line, 'Discuri: ' + (game.disks || '?') + ' · mutări: ' + game.moves + ' · minimul: ' + total,
      'Disks: ' + (game.disks || '?') + ' · moves: ' + game.moves + ' · minimum: ' + total);
  }

  // The stack the moves since the board's set-up leave on tower 2: the disks won with.
  function disksWon(made) {
    var towers = [[], [6, 5, 4, 3, 2, 1], [], []];
    made.forEach(function (move) {
      var ends = move.split(' ').map(Number);
      if (towers[ends[0]] && towers[ends[1]] && towers[ends[0]].length) towers[ends[1]].push(towers[ends[0]].pop());
    });
    return towers[2].length;
  }

  function won() {
    var made = logLines().slice(game.from), count = made.length, disks = disksWon(made), ms = game.movedAt - game.at;
    var fewest = count === minimum(disks), previous = best[disks];
    var better = !previous || count < previous.moves || (count === previous.moves && ms < previous.ms);
    both(line, 'Câștigat! Mutări: ' + count + (fewest ? ' (minimul)' : ' (minimul: ' + minimum(disks) + ')') + ' · timp: ' + time(ms, true),
      'Won! Moves: ' + count + (fewest ? ' (the minimum)' : ' (minimum: ' + minimum(disks) + ')') + ' · time: ' + time(ms, false));
    both(announced,
      'Joc câștigat cu ' + disks + (disks === 1 ? ' disc' : ' discuri') + ': ' + moves(count, false) +
        (fewest ? ', numărul minim' : ', minimul fiind ' + minimum(disks)) + ', în ' + time(ms, true) + '.' + (better ? ' Cel mai bun rezultat.' : ''),
      'Game won with ' + disks + (disks === 1 ? ' disk' : ' disks') + ': ' + moves(count, true) +
        (fewest ? ', the fewest' : ', the minimum being ' + minimum(disks)) + ', in ' + time(ms, false) + '.' + (better ? ' Your best.' : ''));
    if (better) {
      best[disks] = { moves: count, ms: Math.round(ms) };
      keep();
      showBest();
    }
  }

  // A board's set-up is the 200 ms pause right after a chosen digit's 500 ms; PLAY then waits for
  // the player (the autorun pauses 300 ms instead). In a game, a 500 ms pause is the MENIU button's
  // (the menu's wait follows) or the one before the victory screen's 3 s.
  var previous = null; // the wait before this one
  window.addEventListener('hanoi-waiting', function (event) {
    var what = event.detail, before = previous, now = performance.now();
    previous = what;
    if (what === 'delay 200' && before === 'delay 500') {
      board = { disks: disksOnBoard(), from: logLines().length, at: now };
      return;
    }
    if (board && what === 'input') {
      game = { disks: board.disks, from: board.from, at: board.at, moves: 0, movedAt: now };
      announced.textContent = '';
    }
    board = null;
    if (!game) return;
    var count = logLines().length - game.from;
    if (count !== game.moves) {
      game.moves = count;
      game.movedAt = now;
    }
    if (before !== 'delay 500') {
      showGame();
      return;
    }
    if (what === 'delay 3000') won();
    else line.textContent = ''; // MENIU: the game left unfinished
    game = null;
  });

  window.addEventListener('hanoi-ended', function () {
    if (game) line.textContent = '';
    game = board = null;
  });

  document.getElementById('forget').addEventListener('click', function () {
    best = {};
    try {
      localStorage.removeItem(STORE);
    } catch (e) {
      // nothing was kept
    }
    showBest();
  });

  // Another tab of the page may have won or forgotten meanwhile.
  window.addEventListener('storage', function (event) {
    if (event.key !== STORE && event.key !== null) return;
    best = read(event.newValue);
    showBest();
  });

  showBest();
})();
