// lighthouse.js WEB_BUILD: Lighthouse, as the browser tests' lockfile pins it, on the page served
// as `make serve` serves it (web/serve.js), with Debian's Chromium headless, on its mobile preset
// (a phone on a slow network, simulated) five times, its score varying from run to run, and
// its desktop one once. Prints "lighthouse_PRESET_CATEGORY score" lines (0 to 100) and the total
// blocking time ("lighthouse_PRESET_blocking_ms"), one a run, and each audit that fell short to
// standard error.
'use strict';
const { execFile } = require('child_process');
const path = require('path');
const { serve } = require(path.join(__dirname, '..', 'web', 'serve'));

const web = path.resolve(process.argv[2] || 'build-web');
const LIGHTHOUSE = path.join(__dirname, '..', 'tests', 'browser', 'node_modules', '.bin', 'lighthouse');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const RUNS = { mobile: 5, desktop: 1 };
// Chromium refuses to run as root without its sandbox off.
const CHROME_FLAGS = ['--headless=new', ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])].join(' ');

function lighthouse(url, preset) {
  const args = [url, '--output=json', '--output-path=stdout', '--quiet', `--chrome-flags=${CHROME_FLAGS}`];
  if (preset === 'desktop') args.push('--preset=desktop');
  return new Promise((resolve, reject) => {
    execFile(LIGHTHOUSE, args, { env: { ...process.env, CHROME_PATH: CHROMIUM }, maxBuffer: 64 << 20 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`lighthouse (${preset}) failed: ${error.message}\n${stderr}`));
      else resolve(JSON.parse(stdout));
    });
  });
}

async function main() {
  const site = await serve(path.join(web, 'site'));
  try {
    for (const preset of ['mobile', 'desktop']) {
      for (let run = 0; run < RUNS[preset]; ++run) {
        const report = await lighthouse(site.url, preset);
        const blocking = report.audits['total-blocking-time'];
        if (blocking && blocking.numericValue !== undefined) console.log(`lighthouse_${preset}_blocking_ms ${Math.round(blocking.numericValue)}`);
        for (const category of Object.values(report.categories)) {
          console.log(`lighthouse_${preset}_${category.id.replace(/-/g, '_')} ${Math.round(category.score * 100)}`);
          for (const ref of category.auditRefs) {
            const audit = report.audits[ref.id];
            if (ref.weight > 0 && audit.score !== null && audit.score < 1)
              console.error(`lighthouse ${preset} ${category.id}: ${ref.id} ${audit.score} ${audit.displayValue || ''}`);
          }
        }
      }
    }
  } finally {
    site.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
