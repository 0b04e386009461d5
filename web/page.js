// page.js: the page around the game. Settings for hanoi.js (the canvas, where messages go, what
// happens when the game waits and ends), window.hanoi for players' tools and tests, the link that
// downloads the move log and the offer to start again.
'use strict';

(function () {
  var status = document.getElementById('status');
  var restart = document.getElementById('restart');
  var link = document.getElementById('log');

  // The move log, test.out, lives in the page's memory file system, new at every load.
  function moveLog() {
    try {
      return Module.FS.readFile('/test.out', { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  }

  window.hanoi = {
    ended: false,
    moveLog: moveLog,
  };

  window.Module = {
    canvas: document.getElementById('screen'),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    onRuntimeInitialized: function () { status.textContent = ''; },
    onAbort: function () { status.textContent = 'Jocul s-a oprit din cauza unei erori.'; },
    // Each time the game starts to wait, 'input' or 'delay MS' as the detail of a hanoi-waiting
    // event on window, sent while the picture is the one that the wait shows.
    onGameWaiting: function (what) {
      window.dispatchEvent(new CustomEvent('hanoi-waiting', { detail: what }));
    },
    onGameEnd: function () {
      window.hanoi.ended = true;
      status.textContent = 'Jocul s-a încheiat.';
      restart.hidden = false;
      restart.focus();
    },
  };

  // The link downloads the log as it stands at the moment of the click.
  link.addEventListener('click', function () {
    if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([moveLog()], { type: 'text/plain' }));
  });
  restart.addEventListener('click', function () { location.reload(); });
})();
