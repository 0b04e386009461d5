// zlib_node.js: node's built-in zlib for the web build's replay tool (zlib_node.cpp), on the
// module's memory.
mergeInto(LibraryManager.library, {
  $HanoiZlib: { stream: null }, // the last stream compressed, until it is taken

  // Compresses size bytes at data at zlib's best level; the stream's length in bytes, or -1 when
  // node has no memory for it.
  hanoi_zlib_deflate__deps: ['$HanoiZlib'],
  hanoi_zlib_deflate: function (data, size) {
    try {
      HanoiZlib.stream = require('zlib').deflateSync(HEAPU8.subarray(data, data + size), { level: 9 });
    } catch (e) {
      return -1;
    }
    return HanoiZlib.stream.length;
  },

  // Copies the last stream to out (nowhere when out is 0) and lets go of it.
  hanoi_zlib_take__deps: ['$HanoiZlib'],
  hanoi_zlib_take: function (out) {
    if (out) HEAPU8.set(HanoiZlib.stream, out);
    HanoiZlib.stream = null;
  },

  // The CRC-32 of size bytes at data. node before 20.15 has no zlib.crc32; a gzip member's trailer
  // starts with the CRC-32 of its content (RFC 1952), the same CRC that PNG chunks carry.
  hanoi_zlib_crc32: function (data, size) {
    var member = require('zlib').gzipSync(HEAPU8.subarray(data, data + size), { level: 0 });
    return member.readUInt32LE(member.length - 8);
  },
});
