// A headless run of velmora through its web build in headless Chromium: the same command line
// as the native program (--headless, --drive, --dump, --audio-out, --max-ticks, GAME_DIR ...),
// the same files written at the same paths, the same messages and exit status.
//
//   node run.mjs SITE_DIR [velmora arguments...]
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launchChromium, sendFile, serveSite} from '../browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [site, ...args] = process.argv.slice(2);
const kValueOptions = new Set(['--drive', '--dump', '--audio-out', '--max-ticks', '--max-commands', '--timeout',
  '--start-time', '--scale', '--font', '--save-dir', '--report', '--graph', '--explore-name', '--explore-ticks',
  '--max-states']);
const kFonts = ['ipag.ttf', 'ipagp.ttf'];

function fail(text) {
  process.stderr.write(`web-run: ${text}\n`);
  process.exit(2);
}

if (!site || !fs.existsSync(path.join(site, 'velmora.wasm'))) fail('no web build (run scripts/web.sh)');

// What the run reads: the game folder, the drive file and what it drops, the font, the saves.
const cwd = process.cwd();
const absolute = (p) => path.resolve(cwd, p);
let game = null;
const inputs = [];
const inputDirs = [];
for (let i = 0; i < args.length; i++) {
  const a = args[i];
  if (kValueOptions.has(a)) {
    const value = args[++i];
    if (value === undefined) break;
    if (a === '--drive' || a === '--font') inputs.push(absolute(value));
    if (a === '--save-dir') inputDirs.push(absolute(value));
    if (a === '--drive' && fs.existsSync(absolute(value))) {
      for (const line of fs.readFileSync(absolute(value), 'utf8').split('\n')) {
        const m = /^\s*drop\s+(.+?)\s*$/i.exec(line);
        if (m) inputs.push(absolute(m[1]));
      }
    }
  } else if (!a.startsWith('--')) {
    game = absolute(a);
  }
}
inputDirs.push(game || cwd);

const files = [];
const dirs = new Set([cwd]);
function addTree(p) {
  let stat;
  try { stat = fs.statSync(p); } catch { return; }
  if (stat.isDirectory()) {
    dirs.add(p);
    for (const name of fs.readdirSync(p)) addTree(path.join(p, name));
  } else if (stat.isFile()) {
    files.push(p);
  }
}
for (const p of inputs) addTree(p);
for (const d of inputDirs) addTree(d);

const routes = {
  '/run.html': (req, res) => sendFile(req, res, path.join(here, 'run.html')),
  '/run.js': (req, res) => sendFile(req, res, path.join(here, 'run.js')),
  '/host': (req, res, url) => {
    const file = files[Number(url.searchParams.get('i'))];
    if (!file) return res.writeHead(404).end();
    sendFile(req, res, file);
  },
};
const server = await serveSite(site, routes);
const browser = await launchChromium();
const limit = Number(process.env.VELMORA_WEB_RUN_LIMIT || 900) * 1000;
let code = 3;
try {
  const page = await browser.context.newPage();
  const done = new Promise((resolve) => {
    page.exposeFunction('velmoraOut', (stream, text) => (stream === 1 ? process.stdout : process.stderr).write(text + '\n'));
    page.exposeFunction('velmoraDone', (exitCode, written, problem) => resolve({exitCode, written, problem}));
    page.on('pageerror', (e) => resolve({exitCode: 3, written: [], problem: `page error: ${e.message}`}));
    page.on('crash', () => resolve({exitCode: 3, written: [], problem: 'the page crashed'}));
  });
  await page.addInitScript((config) => { window.velmoraRun = config; }, {
    args, cwd, dirs: [...dirs], files: files.map((p, i) => ({path: p, url: `/host?i=${i}`})),
    fonts: kFonts.map((name) => ({name, url: `/fonts/${name}`})),
  });
  await page.goto(server.url + 'run.html');
  const timer = new Promise((resolve) => setTimeout(() => resolve({exitCode: 3, written: [], problem: `no end after ${limit / 1000} s`}), limit));
  const result = await Promise.race([done, timer]);
  for (const file of result.written) {
    fs.mkdirSync(path.dirname(file.path), {recursive: true});
    fs.writeFileSync(file.path, Buffer.from(file.data, 'base64'));
  }
  if (result.problem) process.stderr.write(`web-run: ${result.problem}\n`);
  code = result.exitCode;
} finally {
  await browser.close();
  await server.stop();
}
process.exit(code);
