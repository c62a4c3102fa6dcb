// The time to the first frame on the loopback server, for the sample game and for a generated
// game of 300 MB (the sample game with 290 MB of data files beside it), each in a new profile
// (nothing cached). Prints the figures; exits 1 when a game shows no frame.
//
//   node first-frame.mjs SITE_DIR
import crypto from 'node:crypto';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launchChromium, serveSite} from '../browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [site] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-first-frame-'));

function unpackSample(into) {
  const sample = path.join(site, 'game');
  const manifest = JSON.parse(fs.readFileSync(path.join(sample, 'manifest.json'), 'utf8'));
  const block = fs.readFileSync(path.join(sample, 'preload.bin'));
  for (const f of manifest.files) {
    fs.mkdirSync(path.dirname(path.join(into, f.path)), {recursive: true});
    fs.writeFileSync(path.join(into, f.path), f.offset !== undefined ? block.subarray(f.offset, f.offset + f.size)
      : fs.readFileSync(path.join(sample, f.url)));
  }
}

async function firstFrame(dir) {
  const server = await serveSite(dir);
  const browser = await launchChromium();
  try {
    const page = await browser.context.newPage();
    const t0 = Date.now();
    await page.goto(server.url);
    await page.waitForFunction(() => window.velmora && window.velmora.firstFrame > 0, null, {timeout: 120000});
    return {inPage: await page.evaluate(() => window.velmora.firstFrame), wall: Date.now() - t0};
  } finally {
    await browser.close();
    await server.stop();
  }
}

let status = 0;
try {
  const large = path.join(work, 'large-game');
  unpackSample(large);
  fs.mkdirSync(path.join(large, 'data'));
  const chunk = crypto.randomBytes(1 << 20);
  for (let i = 0; i < 29; i++) {
    const fd = fs.openSync(path.join(large, 'data', `extra${String(i).padStart(2, '0')}.dat`), 'w');
    for (let m = 0; m < 10; m++) fs.writeSync(fd, chunk);
    fs.closeSync(fd);
  }
  const largeSite = path.join(work, 'site-large');
  execFileSync('python3', [path.join(here, '..', 'pack.py'), site, large, largeSite], {stdio: 'inherit'});
  const bytes = JSON.parse(fs.readFileSync(path.join(largeSite, 'game', 'manifest.json'), 'utf8')).bytes;
  for (const [name, dir] of [['sample game', site], [`generated game of ${(bytes / 1048576).toFixed(0)} MB`, largeSite]]) {
    try {
      const t = await firstFrame(dir);
      console.log(`first frame of the ${name}: ${Math.round(t.inPage)} ms after the page started (${t.wall} ms after navigation began)`);
    } catch (error) {
      console.log(`the ${name} showed no frame: ${error.message}`);
      status = 1;
    }
  }
} finally {
  fs.rmSync(work, {recursive: true, force: true});
}
process.exit(status);
