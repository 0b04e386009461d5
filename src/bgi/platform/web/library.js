// web/library.js: the page's side of the web backend (web/window.cpp). It draws into the page's canvas,
// queues the DOM's input events until the game polls, and runs the game's sleeps on the browser's
// timers. Module.canvas is the canvas; Module.onGameWaiting and Module.onGameEnd, when set, hear
// what the game waits for and that it has ended.
mergeInto(LibraryManager.library, {
  $HanoiWeb: {
    queue: [],        // input events not yet taken by the game: [kind, button or char, pressed, x, y]
    wake: null,       // ends the current idle sleep, while there is one
    image: null,      // the canvas's picture, 0xAABBGGRR words over image.data
    words: null,
    context: null,
    presented: false,
    ended: false,     // after closegraph the page's keys are the page's again

    // The canvas is scaled by the page; a position maps back to drawing-area pixels at any scale.
    // Positions off the canvas map outside the drawing area, where the game ignores them.
    position: function (clientX, clientY) {
      var canvas = Module.canvas, box = canvas.getBoundingClientRect();
      return [Math.floor((clientX - box.left) * canvas.width / box.width),
              Math.floor((clientY - box.top) * canvas.height / box.height)];
    },

    push: function (event) {
      HanoiWeb.queue.push(event);
      if (HanoiWeb.wake) HanoiWeb.wake();
    },

    button: function (button, pressed, clientX, clientY) {
      var at = HanoiWeb.position(clientX, clientY);
      HanoiWeb.push([0, button, pressed ? 1 : 0, at[0], at[1]]);
    },

    // The character a key types, as the desktop game sees it: a key whose name is one character
    // types it (as Latin-1, '?' beyond), Enter, Escape, Backspace and Tab type their control
    // character, and every other key, or any key with Ctrl or Meta held, types none (0).
    character: function (event) {
      if (event.ctrlKey || event.metaKey || event.isComposing) return 0;
      var key = event.key;
      if (key.length === 1) return key.charCodeAt(0) <= 255 ? key.charCodeAt(0) : 63;
      var control = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };
      return control[key] || 0;
    },

    listen: function () {
      var canvas = Module.canvas;
      canvas.addEventListener('mousedown', function (event) {
        event.preventDefault();
        HanoiWeb.button(event.button, true, event.clientX, event.clientY);
      });
      // Releases count wherever they happen, as a window's do while its button is held.
      window.addEventListener('mouseup', function (event) {
        HanoiWeb.button(event.button, false, event.clientX, event.clientY);
      });
      canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
      // A tap is a left click where it ends; taking the touch keeps the browser from zooming,
      // scrolling, selecting and sending mouse events of its own.
      var touched = function (pressed) {
        return function (event) {
          event.preventDefault();
          for (var i = 0; i < event.changedTouches.length; ++i) {
            var touch = event.changedTouches[i];
            HanoiWeb.button(0, pressed, touch.clientX, touch.clientY);
          }
        };
      };
      canvas.addEventListener('touchstart', touched(true), { passive: false });
      canvas.addEventListener('touchend', touched(false), { passive: false });
      canvas.addEventListener('touchmove', function (event) { event.preventDefault(); }, { passive: false });
      window.addEventListener('keydown', function (event) {
        if (HanoiWeb.ended) return;
        var ch = HanoiWeb.character(event);
        if (ch !== 0) event.preventDefault(); // Tab moves no focus, space scrolls nothing
        HanoiWeb.push([1, ch, 0, 0, 0]);
      });
    },
  },

  hanoi_web_open__deps: ['$HanoiWeb'],
  hanoi_web_open: function (width, height) {
    var canvas = Module.canvas;
    canvas.width = width;
    canvas.height = height;
    HanoiWeb.context = canvas.getContext('2d', { alpha: false });
    HanoiWeb.image = HanoiWeb.context.createImageData(width, height);
    HanoiWeb.words = new Uint32Array(HanoiWeb.image.data.buffer);
    HanoiWeb.listen();
  },

  hanoi_web_present__deps: ['$HanoiWeb'],
  hanoi_web_present: function (pixels, stride, x, y, width, height) {
    var words = HanoiWeb.words, source = HEAPU32, base = pixels >> 2;
    for (var row = y; row < y + height; ++row) {
      var from = base + row * stride, to = row * stride;
      for (var column = x; column < x + width; ++column) {
        var rgb = source[from + column]; // 0x00RRGGBB
        words[to + column] = 0xff000000 | (rgb & 0xff) << 16 | rgb & 0xff00 | rgb >> 16 & 0xff;
      }
    }
    HanoiWeb.context.putImageData(HanoiWeb.image, 0, 0, x, y, width, height);
    if (!HanoiWeb.presented) {
      HanoiWeb.presented = true;
      // The first picture (the title) is on screen from the next frame on.
      requestAnimationFrame(function () { Module.firstPictureMs = performance.now(); });
    }
  },

  hanoi_web_next_event__deps: ['$HanoiWeb'],
  hanoi_web_next_event: function (event) {
    var next = HanoiWeb.queue.shift();
    if (!next) return 0;
    HEAP32.set(next, event >> 2);
    return 1;
  },

  hanoi_web_waiting: function (delay) {
    if (Module.onGameWaiting) Module.onGameWaiting(delay < 0 ? 'input' : 'delay ' + delay);
  },

  hanoi_web_sleep__deps: ['$HanoiWeb'],
  hanoi_web_sleep: function (ms, wakeOnInput) {
    Asyncify.handleSleep(function (wakeUp) {
      var timer;
      var done = function () {
        clearTimeout(timer);
        HanoiWeb.wake = null;
        wakeUp();
      };
      // Timers run at whole milliseconds: rounded up, a sleep never ends early.
      timer = setTimeout(done, Math.ceil(ms));
      if (wakeOnInput) HanoiWeb.wake = done;
    });
  },

  hanoi_web_close__deps: ['$HanoiWeb'],
  hanoi_web_close: function () {
    HanoiWeb.ended = true;
    if (Module.onGameEnd) Module.onGameEnd();
  },
});
