// snapshot_node.js: the two file calls of the replay tool's snapshots (posix/snapshot_file.cpp) that
// emscripten's own file system answers otherwise than the system does, made through node's.
mergeInto(LibraryManager.library, {
  // Whether this process may write path, as access(W_OK) answers (emscripten's goes by the mode
  // bits alone, as though no one were root): 0, or the error number.
  hanoi_node_writable__deps: ['$ERRNO_CODES'],
  hanoi_node_writable: function (path) {
    var fs = require('fs');
    try {
      fs.accessSync(UTF8ToString(path), fs.constants.W_OK);
      return 0;
    } catch (e) {
      return ERRNO_CODES[e.code] || ERRNO_CODES.EIO;
    }
  },

  // Writes size bytes at data to the device or FIFO at path: opened without waiting for a reader
  // (emscripten leaves O_NONBLOCK out of its opens), written whole, a full FIFO waited on a
  // millisecond at a time. 0, or the error number.
  hanoi_node_write_device__deps: ['$ERRNO_CODES'],
  hanoi_node_write_device: function (path, data, size) {
    var fs = require('fs'), flags = fs.constants, fd = -1;
    try {
      fd = fs.openSync(UTF8ToString(path), flags.O_WRONLY | flags.O_TRUNC | flags.O_NONBLOCK | flags.O_NOCTTY);
      var pause = new Int32Array(new SharedArrayBuffer(4));
      for (var at = 0; at < size;) {
        try {
          at += fs.writeSync(fd, HEAPU8, data + at, size - at);
        } catch (e) {
          if (e.code !== 'EAGAIN') throw e;
          Atomics.wait(pause, 0, 0, 1);
        }
      }
      var open = fd;
      fd = -1;
      fs.closeSync(open);
      return 0;
    } catch (e) {
      if (fd >= 0) fs.closeSync(fd);
      return ERRNO_CODES[e.code] || ERRNO_CODES.EIO;
    }
  },
});
