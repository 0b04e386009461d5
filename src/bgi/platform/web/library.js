// web/library.js: the page's side of the web backend (window.cpp). It keeps the canvas's backing
// store at the size of its box in device pixels, queues the DOM's input and resize events until
// the game takes them, wakes a sleeping game from a task of its own (a listener never runs the
// game), and puts the rectangles the game has drawn on the canvas. Module.canvas is the canvas;
// Module.onGameWaiting and Module.onGameEnd, when set, hear what the game waits for and that it
// has ended.
mergeInto(LibraryManager.library, {
  $HanoiWeb: {
    queue: [],        // events not yet taken by the game: [kind, four numbers]
    width: 0,         // the backing store's size once the game has taken every queued resize
    height: 0,
    sleep: null,      // ends the game's current sleep, while there is one
    waking: false,    // a wake-up task is on its way
    channel: null,
    context: null,
    failed: false,    // the last show failed: the next one puts the whole picture
    presented: false,
    ended: false,     // after closegraph the page's events are the page's alone

    push: function (event) {
      if (HanoiWeb.ended) return;
      var queue = HanoiWeb.queue, last = queue[queue.length - 1];
      if (event[0] === 2 && last && last[0] === 2) queue[queue.length - 1] = event; // only the latest size counts
      else queue.push(event);
      if (HanoiWeb.sleep && !HanoiWeb.waking) {
        HanoiWeb.waking = true;
        HanoiWeb.channel.port2.postMessage(null);
      }
    },

    // Positions in canvas pixels: the box is drawn at the backing store's size, whatever its own.
    // Positions off the canvas stay off it; the game ignores them.
    button: function (button, pressed, clientX, clientY) {
      var box = Module.canvas.getBoundingClientRect();
      if (box.width <= 0 || box.height <= 0) return;
      HanoiWeb.push([0, button, pressed ? 1 : 0, Math.floor((clientX - box.left) * HanoiWeb.width / box.width),
                     Math.floor((clientY - box.top) * HanoiWeb.height / box.height)]);
    },

    // The character a key types, as the desktop game sees it: a key whose name is one character
    // types it (as Latin-1, '?' beyond), Enter, Escape and Backspace type their control
    // character, and every other key, or any key with Ctrl or Meta held, types none (0). Tab is
    // the page's: it moves the focus out of the game, as on any page, and ends nothing.
    character: function (event) {
      if (event.ctrlKey || event.metaKey || event.isComposing) return 0;
      var key = event.key;
      if (key.length === 1) return key.charCodeAt(0) <= 255 ? key.charCodeAt(0) : 63;
      var control = { Enter: 13, Escape: 27, Backspace: 8 };
      return control[key] || 0;
    },

    // A new size of the box in device pixels (fractions rounded); an empty box keeps the last.
    resized: function (width, height) {
      width = Math.round(width);
      height = Math.round(height);
      if (width < 1 || height < 1 || (width === HanoiWeb.width && height === HanoiWeb.height)) return;
      HanoiWeb.width = width;
      HanoiWeb.height = height;
      HanoiWeb.push([2, width, height, 0, 0]);
    },

    // A change of devicePixelRatio alone: the box measured anew, unless the browser's own count
    // of its device pixels (from the observer) already agrees.
    measure: function () {
      var box = Module.canvas.getBoundingClientRect();
      var width = box.width * devicePixelRatio, height = box.height * devicePixelRatio;
      if (Math.abs(width - HanoiWeb.width) > 1 || Math.abs(height - HanoiWeb.height) > 1) HanoiWeb.resized(width, height);
    },

    // The backing store of width x height, opaque black.
    size: function (width, height) {
      var canvas = Module.canvas;
      canvas.width = width;
      canvas.height = height;
    },

    // The box's size from the browser's layout: its device pixels as the browser counts them where
    // that agrees with devicePixelRatio (Chromium's device emulation counts CSS pixels there), or
    // else its CSS size times the ratio. The observer misses a change of the ratio alone (zoom, a
    // move to another screen) in some browsers; a media query on the ratio catches it.
    observe: function () {
      var canvas = Module.canvas;
      var observer = new ResizeObserver(function (entries) {
        var entry = entries[entries.length - 1], device = entry.devicePixelContentBoxSize;
        var width = entry.contentRect.width * devicePixelRatio, height = entry.contentRect.height * devicePixelRatio;
        if (device && Math.abs(device[0].inlineSize - width) <= 1 && Math.abs(device[0].blockSize - height) <= 1) {
          width = device[0].inlineSize;
          height = device[0].blockSize;
        }
        HanoiWeb.resized(width, height);
      });
      try {
        observer.observe(canvas, { box: 'device-pixel-content-box' });
      } catch (e) {
        observer.observe(canvas);
      }
      var watchRatio = function () {
        var query = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
        var changed = function () {
          query.removeEventListener('change', changed);
          HanoiWeb.measure();
          watchRatio();
        };
        query.addEventListener('change', changed);
      };
      watchRatio();
    },

    listen: function () {
      var canvas = Module.canvas;
      // A press gives the game the focus (which the default action, prevented, would have done),
      // without the ring that shows where Tab has put it.
      canvas.addEventListener('mousedown', function (event) {
        event.preventDefault();
        canvas.focus({ preventScroll: true, focusVisible: false });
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
          if (pressed) canvas.focus({ preventScroll: true, focusVisible: false });
          for (var i = 0; i < event.changedTouches.length; ++i) {
            var touch = event.changedTouches[i];
            HanoiWeb.button(0, pressed, touch.clientX, touch.clientY);
          }
        };
      };
      canvas.addEventListener('touchstart', touched(true), { passive: false });
      canvas.addEventListener('touchend', touched(false), { passive: false });
      canvas.addEventListener('touchmove', function (event) { event.preventDefault(); }, { passive: false });
      // Keys reach the game while it has the focus: one typed in the caption or the footer is theirs.
      canvas.addEventListener('keydown', function (event) {
        if (HanoiWeb.ended) return;
        var ch = HanoiWeb.character(event);
        if (ch !== 0) event.preventDefault(); // space scrolls nothing
        HanoiWeb.push([1, ch, 0, 0, 0]);
      });
      // A canvas whose pixels the browser dropped (its graphics memory lost) is drawn anew.
      canvas.addEventListener('contextrestored', function () { HanoiWeb.push([3, 0, 0, 0, 0]); });
    },
  },

  hanoi_web_open__deps: ['$HanoiWeb'],
  hanoi_web_open: function (size) {
    HanoiWeb.channel = new MessageChannel();
    HanoiWeb.channel.port1.onmessage = function () {
      HanoiWeb.waking = false;
      if (HanoiWeb.sleep && HanoiWeb.queue.length) HanoiWeb.sleep();
    };
    HanoiWeb.context = Module.canvas && Module.canvas.getContext('2d', { alpha: false });
    if (!HanoiWeb.context) return 0;
    // The layout's size until the browser reports the box's own device pixels.
    var box = Module.canvas.getBoundingClientRect();
    HanoiWeb.width = Math.max(1, Math.round(box.width * devicePixelRatio));
    HanoiWeb.height = Math.max(1, Math.round(box.height * devicePixelRatio));
    HanoiWeb.size(HanoiWeb.width, HanoiWeb.height);
    HEAP32[size >> 2] = HanoiWeb.width;
    HEAP32[(size >> 2) + 1] = HanoiWeb.height;
    HanoiWeb.observe();
    HanoiWeb.listen();
    return 1;
  },

  hanoi_web_next_event__deps: ['$HanoiWeb'],
  hanoi_web_next_event: function (event) {
    var next = HanoiWeb.queue.shift();
    if (!next) return 0;
    if (next[0] === 2) HanoiWeb.size(next[1], next[2]);
    HEAP32.set(next, event >> 2);
    return 1;
  },

  hanoi_web_show__deps: ['$HanoiWeb'],
  // The picture is the program's memory itself, seen as the canvas's image: nothing is copied here.
  hanoi_web_show: function (rgba, canvasWidth, canvasHeight, x, y, width, height) {
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, canvasWidth * canvasHeight * 4), canvasWidth, canvasHeight);
    try {
      if (HanoiWeb.failed) HanoiWeb.context.putImageData(image, 0, 0);
      else HanoiWeb.context.putImageData(image, 0, 0, x, y, width, height);
      HanoiWeb.failed = false;
    } catch (e) {
      if (!HanoiWeb.failed) err('hanoi: cannot show the picture: ' + e);
      HanoiWeb.failed = true;
    }
    if (!HanoiWeb.presented) {
      HanoiWeb.presented = true;
      // The first picture (the title) is on screen from the next frame on.
      requestAnimationFrame(function () { Module.firstPictureMs = performance.now(); });
    }
  },

  hanoi_web_waiting: function (delay) {
    if (Module.onGameWaiting) Module.onGameWaiting(delay < 0 ? 'input' : 'delay ' + delay);
  },

  // A queued event ends the sleep from a task of its own (HanoiWeb.push); timers run at whole
  // milliseconds and never early.
  hanoi_web_sleep__deps: ['$HanoiWeb'],
  hanoi_web_sleep: function (ms) {
    Asyncify.handleSleep(function (wakeUp) {
      if (HanoiWeb.queue.length) {
        wakeUp();
        return;
      }
      var timer;
      HanoiWeb.sleep = function () {
        clearTimeout(timer);
        HanoiWeb.sleep = null;
        wakeUp();
      };
      timer = setTimeout(HanoiWeb.sleep, Math.ceil(ms));
    });
  },

  hanoi_web_close__deps: ['$HanoiWeb'],
  hanoi_web_close: function () {
    HanoiWeb.ended = true;
    HanoiWeb.queue.length = 0;
    if (Module.onGameEnd) Module.onGameEnd();
  },
});
