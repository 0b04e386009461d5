// page.js: the page around the game. It loads the game's files (hanoi.js, hanoi.wasm, hanoi.data)
// and checks them against this build's sizes and digests before anything runs, says so when they
// cannot be had, and starts the game with settings for hanoi.js (the canvas, where messages go,
// what happens when the game waits and ends). Around it: window.hanoi for players' tools and
// tests, the move log's download, the end-of-game panel, full screen on phones, and the service
// worker that keeps the build for offline play.
'use strict';

(function () {
  var build = document.documentElement.dataset.build;
  var files = JSON.parse(document.getElementById('hanoi-files').textContent);
  var status = document.getElementById('status');
  var started = false; // the game has drawn its first picture and waited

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

  // A file that came from the cached build is broken: the cache is dropped (with the service
  // worker that served it), so that the next load fetches the build anew.
  function dropCachedBuild() {
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return Promise.resolve();
    return Promise.all([
      caches.keys().then(function (keys) {
        return Promise.all(keys.filter(function (key) { return key.startsWith('hanoi-'); }).map(function (key) {
          return caches.delete(key);
        }));
      }),
      navigator.serviceWorker.getRegistrations().then(function (registrations) {
        return Promise.all(registrations.map(function (registration) { return registration.unregister(); }));
      }),
    ]);
  }

  // broken: a file arrived, but not as this build has it. The panel is index.html's.
  function failed(reason, broken) {
    if (started) return;
    console.warn('hanoi: the game could not be loaded: ' + reason);
    status.textContent = '';
    (broken ? dropCachedBuild() : Promise.resolve()).catch(function () {}).then(window.hanoiFailed);
  }

  function hex(buffer) {
    return Array.prototype.map.call(new Uint8Array(buffer), function (byte) {
      return (byte < 16 ? '0' : '') + byte.toString(16);
    }).join('');
  }

  function Broken(message) {
    this.message = message;
  }

  // A file's body as this build has it: the size, and the digest where the page may compute one
  // (a secure context).
  function check(name, body) {
    if (body.byteLength !== files[name].size)
      throw new Broken(name + ' has ' + body.byteLength + ' bytes, not ' + files[name].size);
    if (!window.crypto || !crypto.subtle) return body;
    return crypto.subtle.digest('SHA-256', body).then(function (digest) {
      if (hex(digest) !== files[name].sha256) throw new Broken(name + ' is damaged');
      return body;
    });
  }

  function fetched(name) {
    return fetch(name + '?v=' + build).then(function (response) {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      return response;
    });
  }

  // A file of the game, checked.
  function load(name) {
    return fetched(name).then(function (response) { return response.arrayBuffer(); }).then(function (body) {
      return check(name, body);
    });
  }

  // hanoi.wasm, checked, and compiled while it downloads where the browser can (a copy without its
  // type, as a cache may hold it, is compiled once checked): [body, module].
  function loadWasm() {
    return fetched('hanoi.wasm').then(function (response) {
      var streamed = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response.clone()).catch(function () { return null; }) : null;
      return Promise.all([response.arrayBuffer().then(function (body) { return check('hanoi.wasm', body); }), streamed]);
    }).then(function (wasm) {
      return wasm[1] ? wasm : Promise.all([wasm[0], WebAssembly.compile(wasm[0])]);
    });
  }

  window.Module = {
    canvas: document.getElementById('screen'),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    onAbort: function (what) {
      if (!started) failed(what);
      else status.textContent = 'Jocul s-a oprit din cauza unei erori.';
    },
    // Each time the game starts to wait, 'input' or 'delay MS' as the detail of a hanoi-waiting
    // event on window, sent while the picture is the one that the wait shows.
    onGameWaiting: function (what) {
      if (!started) {
        started = true;
        status.textContent = '';
      }
      window.dispatchEvent(new CustomEvent('hanoi-waiting', { detail: what }));
    },
    // The end of the game, as a hanoi-ended event on window too.
    onGameEnd: function () {
      window.hanoi.ended = true;
      status.textContent = 'Jocul s-a încheiat.';
      document.getElementById('end').hidden = false;
      document.getElementById('restart').focus();
      window.dispatchEvent(new Event('hanoi-ended'));
    },
  };

  function noOfflinePlay(why) {
    console.warn('hanoi: the page will not be kept for offline play: ' + why);
    document.getElementById('offline').hidden = false;
  }

  // A new build's service worker takes over once installed: this page has all its files. One that
  // fails to install, where no build is kept, leaves the page unable to play offline.
  function handOver(registration) {
    var ask = function () {
      if (registration.waiting) registration.waiting.postMessage('take over');
    };
    var watched = null;
    var watch = function (worker) {
      if (!worker || worker === watched) return;
      watched = worker;
      worker.addEventListener('statechange', function () {
        if (worker.state === 'installed') ask();
        if (worker.state === 'redundant' && !registration.active && !registration.waiting) noOfflinePlay('its service worker did not install');
      });
    };
    ask();
    watch(registration.installing);
    registration.addEventListener('updatefound', function () { watch(registration.installing); });
  }

  // The checked files, kept in this build's cache (where the page came from the network) for the
  // service worker, which then fetches only the rest of the build. All of them or none: once every
  // copy has been tried, one that failed (the storage full) takes the cache with it.
  function keep(bodies) {
    if (!window.caches || !navigator.serviceWorker) return noOfflinePlay('no service worker here (HTTPS or localhost only)');
    var name = 'hanoi-' + build;
    var kept = navigator.serviceWorker.controller ? Promise.resolve() : caches.open(name).then(function (cache) {
      var failure = null;
      return Promise.all(Object.keys(bodies).map(function (file) {
        return cache.put(new URL(file, location.href), new Response(bodies[file])).catch(function (error) { failure = failure || error; });
      })).then(function () {
        if (failure) return caches.delete(name).then(function () { throw failure; });
      });
    });
    kept.then(function () { return navigator.serviceWorker.register('sw.js'); }).then(handOver).catch(noOfflinePlay);
  }

  // The browser has checked the style against this build's digest; a style that did not apply
  // (its file missing, of another build or not to be had) leaves the game unstarted.
  (window.hanoiStyled() ? Promise.all([load('hanoi.js'), loadWasm(), load('hanoi.data')]) : Promise.reject(new Error('page.css did not apply'))).then(function (bodies) {
    var wasm = bodies[1];
    // The game starts in a task of its own, not in the one that ran hanoi.js: the page's first
    // tasks stay short, and the browser paints in between.
    Module.instantiateWasm = function (imports, receive) {
      WebAssembly.instantiate(wasm[1], imports).then(function (instance) {
        setTimeout(function () { receive(instance, wasm[1]); });
      }, function (error) {
        failed('hanoi.wasm did not start: ' + error);
      });
      return {};
    };
    Module.getPreloadedPackage = function () { return bodies[2]; };
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([bodies[0]], { type: 'text/javascript' }));
    script.onerror = function () { failed('hanoi.js did not run'); };
    document.body.appendChild(script);
    // Kept once the title is shown: the cache's writes and the worker's start wait till then.
    window.addEventListener('hanoi-waiting', function kept() {
      window.removeEventListener('hanoi-waiting', kept);
      keep({ 'hanoi.js': bodies[0], 'hanoi.wasm': wasm[0], 'hanoi.data': bodies[2] });
    });
  }).catch(function (error) { failed(error.message, error instanceof Broken); });

  // A script error before the game has started leaves it unable to start.
  window.addEventListener('error', function (event) { failed(event.message); });

  // The links download the log as it stands at the moment of the click.
  ['log', 'end-log'].forEach(function (id) {
    var link = document.getElementById(id);
    link.addEventListener('click', function () {
      if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
      link.href = URL.createObjectURL(new Blob([moveLog()], { type: 'text/plain' }));
    });
  });
  document.getElementById('restart').addEventListener('click', function () { location.reload(); });

  // Full screen, held sideways where the browser allows it; where it does not, the hint alone.
  var game = document.getElementById('game'), fullscreen = document.getElementById('fullscreen');
  if (document.fullscreenEnabled && game.requestFullscreen) {
    fullscreen.hidden = false;
    fullscreen.addEventListener('click', function () {
      game.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () {});
    });
  }
})();
