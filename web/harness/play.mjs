// The sample game played in Debian's headless Chromium through real input events, as a player
// would: the movie skipped by a click, the name typed, a line read by a touch tap, a save made,
// the page reloaded, the save loaded from つづきから, the choice taken, the story played to its end
// and back to the title, then 終了. Then the saves exported and imported as a zip, and bad input:
// a folder that is no game, a damaged archive, the server gone in the middle of a game.
//
//   node play.mjs SITE_DIR [PICTURES_DIR]
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launchChromium, serveSite} from '../browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [site, pictures] = process.argv.slice(2);
if (!site || !fs.existsSync(path.join(site, 'game', 'manifest.json'))) {
  console.error('play: no site with the sample game (scripts/web.sh)');
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-play-'));
const results = [];
let chainBroken = false;  // a step failed: the steps that build on it are not tried
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function step(name, body, {independent = false} = {}) {
  const t0 = Date.now();
  if (independent) chainBroken = false;
  if (chainBroken) {
    results.push({name, ok: false});
    console.log(`skip ${name} (an earlier step failed)`);
    return;
  }
  try {
    await body();
    results.push({name, ok: true});
    console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (error) {
    results.push({name, ok: false});
    chainBroken = true;
    console.log(`FAIL ${name}: ${error.stack || error}`);
  }
}

async function picture(page, name) {
  if (!pictures) return;
  fs.mkdirSync(pictures, {recursive: true});
  await page.locator('#canvas').screenshot({path: path.join(pictures, name)});
}

// Page coordinates of a point of the 800 x 600 game screen.
async function at(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  return {x: box.x + x * box.width / 800, y: box.y + y * box.height / 600};
}

async function click(page, x, y, button = 'left') {
  const p = await at(page, x, y);
  await page.mouse.click(p.x, p.y, {button});
}

async function canvasBytes(page) { return page.locator('#canvas').screenshot(); }

// Waits until the canvas stops changing for a moment (a fade or a line being printed is over),
// or a while at most (the wait icon and the caret blink).
async function settle(page, quietMs = 500, limitMs = 2500) {
  let last = await canvasBytes(page);
  let quietSince = Date.now();
  const end = Date.now() + limitMs;
  while (Date.now() < end) {
    await sleep(150);
    const now = await canvasBytes(page);
    if (!now.equals(last)) {
      last = now;
      quietSince = Date.now();
    } else if (Date.now() - quietSince >= quietMs) {
      return last;
    }
  }
  return last;
}

async function waitFirstFrame(page, limitMs = 60000) {
  await page.waitForFunction(() => window.velmora && window.velmora.firstFrame > 0, null, {timeout: limitMs});
  return page.evaluate(() => window.velmora.firstFrame);
}

async function saveFiles(page) {
  return page.evaluate(() => {
    const FS = window.Module.FS;
    try { return FS.readdir('/saves/' + window.velmora.gameId).filter((n) => n !== '.' && n !== '..'); } catch (e) { return []; }
  });
}

// The files IndexedDB holds for the saves' folder, read by the page's own database calls.
async function storedSaves(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/saves');
    open.onerror = () => resolve([]);
    open.onsuccess = () => {
      const db = open.result;
      const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => resolve(keys.result.map(String));
      keys.onerror = () => resolve([]);
    };
  }));
}

// The title a moment after the movie was skipped, with the pointer on はじめから.
async function titleAfterSkip(page) {
  await sleep(3800);
  const home = await at(page, 400, 348);
  await page.mouse.move(home.x, home.y);
  await sleep(1000);
  return canvasBytes(page);
}

async function message(page) { return page.locator('#message').textContent(); }

function packed(game, name, extra = []) {
  const out = path.join(work, name);
  execFileSync('python3', [path.join(here, '..', 'pack.py'), site, game, out, ...extra], {stdio: 'pipe'});
  return out;
}

const browser = await launchChromium();
const server = await serveSite(site);
const {context} = browser;
const timings = {};
try {
  const page = await context.newPage();
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(m.text()));
  let leaveQuestions = 0;
  page.on('dialog', async (d) => {
    if (d.type() === 'beforeunload') leaveQuestions++;
    await d.accept();
  });
  let title = null;

  await step('the first frame: the opening movie', async () => {
    page.on('console', (m) => { if (process.env.VELMORA_PLAY_LOG) console.log('     page:', m.text()); });
    await page.goto(server.url + '?dump=1');
    timings.firstFrame = await waitFirstFrame(page);
    await sleep(1500);
    await picture(page, 'movie.png');
  });

  await step('a click skips the movie and starts the sound; the title comes', async () => {
    const before = await page.evaluate(() => window.Module.SDL2 && window.Module.SDL2.audioContext && window.Module.SDL2.audioContext.state);
    await click(page, 400, 300);
    await sleep(500);
    const after = await page.evaluate(() => window.Module.SDL2 && window.Module.SDL2.audioContext && window.Module.SDL2.audioContext.state);
    // Whether the browser lets audio start before a gesture is its own rule; after one it runs.
    if (before !== 'running') console.log(`     audio before the first gesture: ${before}`);
    assert.equal(after, 'running', 'audio did not start after the click');
    await page.mouse.move(...Object.values(await at(page, 400, 348)));
    title = await settle(page, 800);
    await picture(page, 'title.png');
  });

  await step('はじめから and the name typed', async () => {
    await click(page, 400, 348);
    await settle(page);
    await page.keyboard.press('Backspace');
    await sleep(200);
    await page.keyboard.type('Yuki', {delay: 60});
    await sleep(400);
    await picture(page, 'entry.png');
    await page.keyboard.press('Enter');
    await settle(page, 800);
  });

  await step('lines read by a click, a touch tap and the wheel; the backlog and back; a long press hides the window', async () => {
    const first = await canvasBytes(page);
    await click(page, 400, 300);
    await settle(page);
    const second = await canvasBytes(page);
    assert(!second.equals(first), 'the click showed no new line');
    const p = await at(page, 400, 300);
    await page.touchscreen.tap(p.x, p.y);
    const third = await settle(page);
    assert(!third.equals(second), 'the tap showed no new line');
    await picture(page, 'line.png');
    await page.mouse.move(p.x, p.y);
    await page.mouse.wheel(0, -120);  // away from the player: the backlog
    const log = await settle(page);
    assert(!log.equals(third), 'the wheel opened no backlog');
    await picture(page, 'backlog.png');
    await click(page, 400, 300, 'right');
    const back = await settle(page);
    assert(!back.equals(log), 'the right button did not leave the backlog');
    // A long press is a right click: the message window hides; a tap brings it back.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: p.x, y: p.y}]});
    await sleep(900);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    const hidden = await settle(page);
    assert(!hidden.equals(back), 'the long press did not hide the message window');
    await picture(page, 'hidden.png');
    await page.touchscreen.tap(p.x, p.y);
    const shown = await settle(page);
    assert(!shown.equals(hidden), 'the tap did not bring the message window back');
  });

  await step('a save into slot 2 lands in IndexedDB', async () => {
    await page.keyboard.press('s');
    await settle(page);
    await click(page, 590, 160);
    await settle(page);
    await picture(page, 'save.png');
    await click(page, 400, 300, 'right');
    await settle(page);
    const files = await saveFiles(page);
    assert(files.includes('save12.dat'), `no save12.dat among ${files}`);
    await sleep(500);
    const stored = await storedSaves(page);
    assert(stored.some((k) => k.endsWith('/save12.dat')), `IndexedDB holds ${stored}`);
  });

  await step('the leave question only while progress is unsaved', async () => {
    assert.equal(await page.evaluate(() => window.velmora.unsavedProgress), false, 'progress unsaved right after a save');
    await click(page, 400, 300);
    await settle(page);
    assert.equal(await page.evaluate(() => window.velmora.unsavedProgress), true);
    await page.reload();
    assert.equal(leaveQuestions, 1, 'the reload asked no question');
  });

  await step('after the reload, つづきから loads the save', async () => {
    await waitFirstFrame(page);
    await sleep(500);
    await click(page, 400, 300);
    await settle(page, 800);
    await click(page, 400, 406);
    await settle(page);
    await picture(page, 'load.png');
    await click(page, 590, 160);
    await settle(page, 800);
    await picture(page, 'loaded.png');
  });

  await step('the choice taken, the story played to its end, back to the title, 終了', async () => {
    // Clicks where the choice's first answer is, until the title is back as it was first seen
    // (with the pointer on はじめから).
    const end = Date.now() + 300000;
    let back = false;
    while (!back && Date.now() < end) {
      await click(page, 400, 215);
      await sleep(350);
      const home = await at(page, 400, 348);
      await page.mouse.move(home.x, home.y);
      await sleep(120);
      back = (await settle(page, 300, 1500)).equals(title);
    }
    assert(back, 'the title did not come back');
    await picture(page, 'end-title.png');
    await click(page, 400, 522);
    await settle(page);
    await click(page, 330, 420);
    await page.waitForFunction(() => window.velmora.exitCode !== null, null, {timeout: 20000});
    assert.equal(await page.evaluate(() => window.velmora.exitCode), 0);
    const dump = JSON.parse(await page.evaluate(() => new TextDecoder().decode(window.Module.FS.readFile('/velmora/end.json'))));
    assert.equal(dump.script.fileName, 'scx\\title.scx');
    assert.equal(dump.vars.name, 'Yuki');
    // The lines after the choice were read: its read marks are set.
    assert(dump.sysFlags.length > 30, `only ${dump.sysFlags.length} read marks`);
    assert.match(await message(page), /終了/);
  });

  await step('the saves exported as a zip and imported again', async () => {
    const download = page.waitForEvent('download', {timeout: 15000});
    download.catch(() => {});  // a failure is the step's, not the process's (the folders go too)
    await page.click('#export');
    const file = path.join(work, 'saves.zip');
    await (await download).saveAs(file);
    const listing = execFileSync('unzip', ['-l', file], {encoding: 'utf8'});
    assert.match(listing, /sample\/save12\.dat/);
    await page.setInputFiles('#import', file);
    await page.waitForFunction(() => /読み込みました/.test(document.getElementById('status').textContent), null, {timeout: 10000});
    fs.writeFileSync(path.join(work, 'broken.zip'), 'not a zip');
    await page.setInputFiles('#import', path.join(work, 'broken.zip'));
    await page.waitForFunction(() => /zip/.test(document.getElementById('status').textContent), null, {timeout: 10000});
  });
  await page.close();

  // --- bad input ---------------------------------------------------------------------------
  const sample = path.join(site, 'game');
  const unpacked = path.join(work, 'sample-files');
  fs.mkdirSync(unpacked);
  const manifest = JSON.parse(fs.readFileSync(path.join(sample, 'manifest.json'), 'utf8'));
  const block = fs.readFileSync(path.join(sample, 'preload.bin'));
  for (const f of manifest.files) {
    fs.mkdirSync(path.dirname(path.join(unpacked, f.path)), {recursive: true});
    fs.writeFileSync(path.join(unpacked, f.path), f.offset !== undefined ? block.subarray(f.offset, f.offset + f.size)
      : fs.readFileSync(path.join(sample, f.url)));
  }

  async function openPacked(dir, expectExit) {
    const s = await serveSite(dir);
    const p = await context.newPage();
    p.on('dialog', (d) => d.accept());
    await p.goto(s.url);
    return {page: p, server: s};
  }

  await step('a folder that is no game: the engine says so and the page says the game ended', async () => {
    const notGame = path.join(work, 'not-a-game');
    fs.mkdirSync(notGame);
    fs.writeFileSync(path.join(notGame, 'readme.txt'), 'just a text file');
    const {page: p, server: s} = await openPacked(packed(notGame, 'site-not-game'));
    await waitFirstFrame(p, 30000);
    await sleep(500);
    await picture(p, 'bad-not-a-game.png');
    await p.keyboard.press('Enter');
    await p.waitForFunction(() => window.velmora.exitCode !== null, null, {timeout: 20000});
    assert.equal(await p.evaluate(() => window.velmora.exitCode), 2);
    await p.waitForFunction(() => !document.getElementById('message').hidden, null, {timeout: 10000});
    assert.match(await message(p), /終了/);
    await p.screenshot({path: pictures ? path.join(pictures, 'bad-not-a-game-page.png') : path.join(work, 'ended.png')});
    await p.close();
    await s.stop();
  }, {independent: true});

  await step('a damaged archive: a message box on the game screen, no crash', async () => {
    const damaged = path.join(work, 'damaged');
    fs.cpSync(unpacked, damaged, {recursive: true});
    const arc = path.join(damaged, 'bg.arc');
    const bytes = fs.readFileSync(arc);
    fs.writeFileSync(arc, bytes.subarray(0, 64 * 1024));  // cut short in the middle of its data
    const {page: p, server: s} = await openPacked(packed(damaged, 'site-damaged'));
    await waitFirstFrame(p, 30000);
    await sleep(800);
    await click(p, 400, 300);
    await settle(p, 800);
    await picture(p, 'bad-damaged-archive.png');
    const crashed = await p.evaluate(() => window.velmora.exitCode);
    assert.equal(crashed, null, 'the engine ended');
    await p.close();
    await s.stop();
  }, {independent: true});

  await step('a game read from the server in blocks; then the server gone: a clear message, the saves kept', async () => {
    // Files over 64 KB stay on the server and are read when needed.
    const {page: p, server: s} = await openPacked(packed(unpacked, 'site-remote', ['--remote-over', '65536']));
    await waitFirstFrame(p, 30000);
    await sleep(500);
    await click(p, 400, 300);
    // The movie and the title came from files read in blocks from the server: the title is the
    // one the preloaded game shows at the same moment (it moves, so both are taken alike).
    const remoteTitle = await titleAfterSkip(p);
    const preloaded = await context.newPage();
    await preloaded.goto(server.url);
    await waitFirstFrame(preloaded, 30000);
    await sleep(500);
    await click(preloaded, 400, 300);
    const preloadedTitle = await titleAfterSkip(preloaded);
    await preloaded.close();
    assert(remoteTitle.equals(preloadedTitle), 'the title read from the server differs');
    const before = await storedSaves(p);
    assert(before.length > 0, 'nothing stored before the server went');
    s.drop();
    await click(p, 400, 348);  // はじめから: the story's pictures are still on the server
    await p.waitForFunction(() => !document.getElementById('message').hidden, null, {timeout: 30000});
    assert.match(await message(p), /サーバーに接続できない/);
    await sleep(300);
    await p.screenshot({path: pictures ? path.join(pictures, 'bad-server-gone.png') : path.join(work, 'gone.png')});
    const stored = await storedSaves(p);
    for (const key of before) assert(stored.includes(key), `${key} is gone from IndexedDB`);
    await p.close();
    await s.stop();
  }, {independent: true});
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(work, {recursive: true, force: true});
}
const failed = results.filter((r) => !r.ok).length;
console.log(`time to first frame: ${Math.round(timings.firstFrame || 0)} ms`);
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
