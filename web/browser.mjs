// What the tests share: Debian's Chromium driven by playwright-core (never a browser of its
// own), and a small server for a site on the loopback address with the headers the engine's
// threads need and byte ranges.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {chromium} from 'playwright-core';

const kTypes = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
                '.wasm': 'application/wasm', '.css': 'text/css', '.json': 'application/json', '.txt': 'text/plain; charset=utf-8'};

export function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

const kChromiumArgs = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                       '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'];
const kContextOptions = {viewport: {width: 900, height: 700}, hasTouch: true};

function chromiumArgs(extraArgs) {
  const args = [...kChromiumArgs, ...extraArgs];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

// A new empty profile: in its own temporary folder (removed by close()), or, when
// VELMORA_WEB_BROWSER names a shared browser (startChromiumServer), a new context of that
// browser, as empty, that close() ends while the browser goes on.
export async function launchChromium(extraArgs = []) {
  const shared = process.env.VELMORA_WEB_BROWSER;
  if (shared && extraArgs.length === 0) {
    const browser = await chromium.connect(shared);
    const context = await browser.newContext(kContextOptions);
    const close = async () => {
      await context.close().catch(() => {});
      await browser.close().catch(() => {});  // only the connection
    };
    return {context, close};
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args: chromiumArgs(extraArgs), ...kContextOptions,
  });
  const close = async () => {
    await context.close().catch(() => {});
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {context, close};
}

// One Chromium for many runs (web/harness/browser-server.mjs): its address for
// VELMORA_WEB_BROWSER, and close().
export async function startChromiumServer() {
  const server = await chromium.launchServer({executablePath: findChromium(), headless: true, args: chromiumArgs([])});
  return {address: server.wsEndpoint(), close: () => server.close()};
}

// Serves root on 127.0.0.1 (a free port); routes maps a path to a function(req, res) for what
// is not a file there. stop() ends it, drop() makes every later request fail (a server gone).
export function serveSite(siteRoot, routes = {}) {
  const root = path.resolve(siteRoot);
  let dropped = false;
  const server = http.createServer((req, res) => {
    if (dropped) {
      req.socket.destroy();
      return;
    }
    res.setHeader('Cross-Origin-Opener-Policy', 'same-origin');
    res.setHeader('Cross-Origin-Embedder-Policy', 'require-corp');
    res.setHeader('Cross-Origin-Resource-Policy', 'same-origin');
    res.setHeader('Cache-Control', 'no-cache');
    const url = new URL(req.url, 'http://localhost');
    const route = routes[url.pathname];
    if (route) return route(req, res, url);
    let file;
    try {
      file = path.join(root, decodeURIComponent(url.pathname));
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    sendFile(req, res, file);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        stop: () => new Promise((done) => { server.closeAllConnections?.(); server.close(() => done()); }),
        drop: () => { dropped = true; server.closeAllConnections?.(); },
      });
    });
  });
}

export function sendFile(req, res, file) {
  let stat;
  try {
    stat = fs.statSync(file);
  } catch {
    res.writeHead(404).end();
    return;
  }
  const type = kTypes[path.extname(file)] || 'application/octet-stream';
  res.setHeader('Accept-Ranges', 'bytes');
  const range = /^bytes=(\d+)-(\d*)$/.exec(req.headers.range || '');
  if (range) {
    const first = Number(range[1]);
    const last = Math.min(range[2] ? Number(range[2]) : stat.size - 1, stat.size - 1);
    if (first > last) {
      res.writeHead(416, {'Content-Range': `bytes */${stat.size}`}).end();
      return;
    }
    res.writeHead(206, {'Content-Type': type, 'Content-Length': last - first + 1, 'Content-Range': `bytes ${first}-${last}/${stat.size}`});
    fs.createReadStream(file, {start: first, end: last}).pipe(res);
    return;
  }
  res.writeHead(200, {'Content-Type': type, 'Content-Length': stat.size});
  fs.createReadStream(file).pipe(res);
}
