// compress.js DIR: beside every file of the site in DIR that compresses, a gzip copy (NAME.gz) and
// a brotli copy (NAME.br), each at its format's highest level, for a server that sends the copy a
// browser asks for instead of compressing every answer itself (web/serve.js). Copies that would
// save nothing, and those of files that are gone, are removed. Each copy is written beside its
// place and renamed into it, so that a server reading it meanwhile has the old copy or the new,
// whole. Links are left alone: only the site's own files and folders are walked.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const COPIES = {
  '.gz': (body) => zlib.gzipSync(body, { level: 9 }),
  '.br': (body) => zlib.brotliCompressSync(body, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length },
  }),
};
const isCopy = (name) => Object.keys(COPIES).includes(path.extname(name));

function compress(dir) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      compress(file);
    } else if (!entry.isFile()) {
      continue;
    } else if (isCopy(file)) {
      // Also what an interrupted run left half-written (NAME.PID.tmp.gz, whose NAME.PID.tmp is none).
      if (!fs.existsSync(file.slice(0, -path.extname(file).length))) fs.rmSync(file);
    } else {
      const body = fs.readFileSync(file);
      for (const [suffix, pack] of Object.entries(COPIES)) {
        const copy = pack(body);
        // A copy must save at least a tenth to be worth its decoding.
        if (copy.length < body.length * 0.9) {
          const temporary = `${file}.${process.pid}.tmp${suffix}`;
          fs.writeFileSync(temporary, copy);
          fs.renameSync(temporary, file + suffix);
        } else {
          fs.rmSync(file + suffix, { force: true });
        }
      }
    }
  }
}

module.exports = { compress };

if (require.main === module) {
  if (process.argv.length !== 3) {
    console.error('usage: node compress.js DIR');
    process.exit(2);
  }
  compress(process.argv[2]);
}
