// The page around the engine: it puts the game, the fonts and the saves into the engine's file
// system, starts the engine (velmora.js, which runs main() in a worker and draws on #canvas),
// and adds what a browser needs: full screen, touch, the saves kept in the browser's storage
// (IndexedDB) with export and import as a zip file, the leave question, and clear messages when
// something goes wrong.
import {makeZip, readZip} from './zip.js';

const canvas = document.getElementById('canvas');
const stage = document.getElementById('stage');
const statusLine = document.getElementById('status');
const messageBox = document.getElementById('message');
const params = new URLSearchParams(location.search);
const gameBase = new URL(params.get('game') || 'game/', location.href);
if (!gameBase.pathname.endsWith('/')) gameBase.pathname += '/';

const kGameDir = '/game';
const kSaveRoot = '/saves';
const kFontFiles = ['ipag.ttf', 'ipagp.ttf'];
const kLongPressMs = 500;
const kTapSlop = 12;  // pixels a finger may move and still tap

let gameId = '';
let unsavedProgress = false;
let engineRunning = false;
let fs = null;
let syncing = null;
let syncAgain = false;

function setStatus(text) { statusLine.textContent = text; }

// A message over the game: what went wrong and what the player can do. The saves are kept.
function showMessage(text) {
  messageBox.textContent = text;
  messageBox.hidden = false;
  setStatus('');
}

function megabytes(n) { return (n / 1048576).toFixed(1); }

// --- the saves in IndexedDB -----------------------------------------------------------------
function storeSaves() {
  if (!fs || !fs.velmoraPersistent) return Promise.resolve();
  if (syncing) {
    syncAgain = true;
    return syncing;
  }
  syncing = new Promise((resolve) => {
    fs.syncfs(false, (error) => {
      if (error) setStatus('セーブをブラウザーに保存できません: ' + error);
      resolve();
    });
  }).then(() => {
    syncing = null;
    if (syncAgain) {
      syncAgain = false;
      return storeSaves();
    }
  });
  return syncing;
}

function loadSaves(FS) {
  return new Promise((resolve) => FS.syncfs(true, (error) => {
    if (error) setStatus('ブラウザーのセーブを読めません: ' + error);
    resolve();
  }));
}

function mkdirs(FS, path) {
  let at = '';
  for (const part of path.split('/').filter(Boolean)) {
    at += '/' + part;
    try { FS.mkdir(at); } catch (e) { /* there already */ }
  }
}

function listFiles(FS, dir, prefix, out) {
  for (const name of FS.readdir(dir)) {
    if (name === '.' || name === '..') continue;
    const path = dir + '/' + name;
    const stat = FS.stat(path);
    if (FS.isDir(stat.mode)) listFiles(FS, path, prefix + name + '/', out);
    else out.push({name: prefix + name, data: FS.readFile(path)});
  }
  return out;
}

async function exportSaves() {
  if (!fs) return;
  await storeSaves();
  const files = listFiles(fs, kSaveRoot, '', []);
  if (files.length === 0) {
    setStatus('書き出すセーブはまだありません');
    return;
  }
  const blob = new Blob([makeZip(files)], {type: 'application/zip'});
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = 'velmora-saves.zip';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  setStatus(`${files.length} 個のファイルを書き出しました`);
}

// Imported files land under the save root as the zip names them ("<game>/save01.dat"); a
// name that would leave the folder is refused.
async function importSaves(file) {
  if (!fs || !file) return;
  let files;
  try {
    files = await readZip(new Uint8Array(await file.arrayBuffer()));
  } catch (error) {
    setStatus(`${file.name}: ${error.message}`);
    return;
  }
  let count = 0;
  for (const entry of files) {
    const parts = entry.name.split('/').filter((p) => p && p !== '.');
    if (parts.length < 2 || parts.some((p) => p === '..' || p.includes('\\'))) continue;
    mkdirs(fs, kSaveRoot + '/' + parts.slice(0, -1).join('/'));
    fs.writeFile(kSaveRoot + '/' + parts.join('/'), entry.data);
    count++;
  }
  await storeSaves();
  setStatus(`${count} 個のファイルを読み込みました。ページを再読み込みすると使えます`);
}

// --- the game's files -------------------------------------------------------------------------
async function fetchBytes(url, what) {
  let response;
  try {
    response = await fetch(url);
  } catch (error) {
    throw new Error(`${what} を取得できません (サーバーに接続できません): ${url}`);
  }
  if (!response.ok) throw new Error(`${what} を取得できません (${response.status}): ${url}`);
  return new Uint8Array(await response.arrayBuffer());
}

async function fetchManifest() {
  const bytes = await fetchBytes(new URL('manifest.json', gameBase), 'ゲームの一覧 manifest.json');
  const manifest = JSON.parse(new TextDecoder().decode(bytes));
  if (!Array.isArray(manifest.files)) throw new Error('manifest.json にファイルの一覧がありません');
  return manifest;
}

// Small files come in one block (preload.bin); large ones stay on the server and are read in
// blocks when the engine reads them (an empty file of the same name stands in for them).
async function placeGame(FS, manifest) {
  mkdirs(FS, kGameDir);
  mkdirs(FS, '/velmora');
  const preload = manifest.files.filter((f) => f.offset !== undefined);
  const total = preload.reduce((n, f) => n + f.size, 0);
  let block = new Uint8Array(0);
  if (preload.length) {
    const response = await fetch(new URL(manifest.preload || 'preload.bin', gameBase)).catch(() => null);
    if (!response || !response.ok) throw new Error('ゲームのファイルを取得できません (サーバーに接続できません)');
    const reader = response.body.getReader();
    block = new Uint8Array(manifest.preloadSize || total);
    let got = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      if (got + value.length > block.length) throw new Error('preload.bin が一覧より大きい: パックし直してください');
      block.set(value, got);
      got += value.length;
      setStatus(`ゲームを読み込み中… ${megabytes(got)} / ${megabytes(block.length)} MB`);
    }
    if (got !== block.length) throw new Error('preload.bin が途中で切れています (サーバーとの接続が切れました)');
  }
  const remote = [];
  for (const f of manifest.files) {
    const path = kGameDir + '/' + f.path;
    mkdirs(FS, path.slice(0, path.lastIndexOf('/')));
    if (f.offset !== undefined) {
      FS.writeFile(path, block.subarray(f.offset, f.offset + f.size));
    } else {
      FS.writeFile(path, new Uint8Array(0));
      remote.push(`${path}\t${f.size}\t${new URL(f.url, gameBase).href}`);
    }
  }
  FS.writeFile('/velmora/remote.txt', remote.join('\n') + '\n');
}

async function placeFonts(FS) {
  mkdirs(FS, '/fonts');
  const fonts = await Promise.all(kFontFiles.map((name) =>
    fetchBytes(new URL('fonts/' + name, location.href), `フォント ${name}`).catch((e) => (name === 'ipag.ttf' ? Promise.reject(e) : null))));
  kFontFiles.forEach((name, i) => { if (fonts[i]) FS.writeFile('/fonts/' + name, fonts[i]); });
}

// --- input the browser has and a desktop does not -------------------------------------------
function fitCanvas() {
  const box = stage.getBoundingClientRect();
  const scale = Math.min(box.width / canvas.width, box.height / canvas.height);
  // Whole steps in a window keep the pixels sharp; full screen fills the screen.
  const s = document.fullscreenElement || scale < 1 ? scale : Math.floor(scale);
  canvas.style.width = `${Math.floor(canvas.width * s)}px`;
  canvas.style.height = `${Math.floor(canvas.height * s)}px`;
}

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else stage.requestFullscreen().catch((e) => setStatus('全画面にできません: ' + e.message));
}

function mouse(type, touch, button) {
  canvas.dispatchEvent(new MouseEvent(type, {
    bubbles: true, cancelable: true, view: window, clientX: touch.clientX, clientY: touch.clientY,
    screenX: touch.screenX, screenY: touch.screenY, button, buttons: type === 'mouseup' ? 0 : 1 << (button === 2 ? 1 : 0),
  }));
}

// A tap is a click, a long press a right click, a moving finger moves the pointer. The touch
// events are the page's: the engine sees only the mouse.
function installTouch() {
  let start = null;
  let timer = 0;
  let longPressed = false;
  const capture = {capture: true, passive: false};
  stage.addEventListener('touchstart', (e) => {
    e.preventDefault();
    e.stopPropagation();
    if (e.touches.length !== 1) return;
    const t = e.changedTouches[0];
    start = {x: t.clientX, y: t.clientY, moved: false};
    longPressed = false;
    mouse('mousemove', t, 0);
    clearTimeout(timer);
    timer = setTimeout(() => {
      if (!start || start.moved) return;
      longPressed = true;
      mouse('mousedown', t, 2);
      mouse('mouseup', t, 2);
    }, kLongPressMs);
  }, capture);
  stage.addEventListener('touchmove', (e) => {
    e.preventDefault();
    e.stopPropagation();
    const t = e.changedTouches[0];
    if (!start) return;
    if (Math.hypot(t.clientX - start.x, t.clientY - start.y) > kTapSlop) {
      if (!start.moved) mouse('mousedown', t, 0);  // a drag (a slider) holds the button
      start.moved = true;
    }
    mouse('mousemove', t, 0);
  }, capture);
  const end = (e) => {
    e.preventDefault();
    e.stopPropagation();
    clearTimeout(timer);
    const t = e.changedTouches[0];
    if (!start) return;
    if (start.moved) {
      mouse('mouseup', t, 0);
    } else if (!longPressed && e.type === 'touchend') {
      mouse('mousedown', t, 0);
      mouse('mouseup', t, 0);
    }
    start = null;
  };
  stage.addEventListener('touchend', end, capture);
  stage.addEventListener('touchcancel', end, capture);
}

function installKeys() {
  // F11 is the page's full screen (the browser's own would leave the page's frame around it).
  window.addEventListener('keydown', (e) => {
    if (e.key === 'F11') {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) toggleFullScreen();
    }
  }, true);
  window.addEventListener('keyup', (e) => {
    if (e.key === 'F11') {
      e.preventDefault();
      e.stopImmediatePropagation();
    }
  }, true);
  canvas.focus();
}

// --- start-up ---------------------------------------------------------------------------------
async function start() {
  installTouch();
  installKeys();
  new ResizeObserver(fitCanvas).observe(stage);
  document.addEventListener('fullscreenchange', fitCanvas);
  document.getElementById('fullscreen').addEventListener('click', () => { toggleFullScreen(); canvas.focus(); });
  document.getElementById('export').addEventListener('click', exportSaves);
  document.getElementById('import').addEventListener('change', (e) => importSaves(e.target.files[0]));
  window.addEventListener('beforeunload', (e) => {
    if (!unsavedProgress) return;
    e.preventDefault();
    e.returnValue = '';
  });
  window.addEventListener('pagehide', () => { storeSaves(); });
  // What is written without a word to the page (an F12 screenshot) is stored within a while too.
  setInterval(() => { if (engineRunning) storeSaves(); }, 20000);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') storeSaves(); });
  if (!crossOriginIsolated) {
    showMessage('このページはスレッドを使います。サーバーは次の二つのヘッダーを送る必要があります:\n' +
                'Cross-Origin-Opener-Policy: same-origin\nCross-Origin-Embedder-Policy: require-corp');
    return;
  }
  let manifest;
  try {
    manifest = await fetchManifest();
  } catch (error) {
    showMessage(error.message);
    return;
  }
  gameId = String(manifest.id || 'game').replace(/[^A-Za-z0-9._-]/g, '_');
  document.title = manifest.title ? `${manifest.title} - velmora` : 'velmora';
  const started = performance.now();
  window.velmora = {started, firstFrame: 0, exitCode: null, gameId, storeSaves, get unsavedProgress() { return unsavedProgress; }};
  window.Module = {
    canvas,
    // ?dump=1: the state dump at the end, in /velmora/end.json (the tests read it).
    arguments: ['--scale', '1', '--save-dir', `${kSaveRoot}/${gameId}`,
                ...(params.has('dump') ? ['--dump', '/velmora/end.json'] : []), kGameDir],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    velmoraSetup: async (FS, IDBFS) => {
      fs = FS;
      mkdirs(FS, kSaveRoot);
      if (IDBFS) {
        FS.mount(IDBFS, {}, kSaveRoot);
        FS.velmoraPersistent = true;
        await loadSaves(FS);
      }
      mkdirs(FS, `${kSaveRoot}/${gameId}`);
      await Promise.all([placeFonts(FS), placeGame(FS, manifest)]);
      setStatus(manifest.title || '');
      engineRunning = true;
      watchFirstFrame();
    },
    onSetupFailed: (error) => showMessage(error.message || String(error)),
    // A save, the settings or a screenshot written: into IndexedDB at once.
    onFileWritten: (path) => {
      if (!path.startsWith(kSaveRoot + '/')) return;
      if (/\/save[^/]*\.dat$/i.test(path)) unsavedProgress = false;
      storeSaves();
    },
    // Progress the player has not saved: the engine says when the story moves on past a wait (a
    // line read on, a choice made, however the player did it), until the next save.
    onReadOn: () => { if (engineRunning) unsavedProgress = true; },
    onFetchFailed: (url) => showMessage(
      `サーバーに接続できないため、ゲームのファイルを読めません:\n${url}\n\nセーブはブラウザーに保存されています。サーバーが戻ったらページを再読み込みしてください。`),
    onExit: (code) => {
      engineRunning = false;
      unsavedProgress = false;
      window.velmora.exitCode = code;
      // 2: the engine could not start the game (no start script: a folder that is no game).
      const text = code === 0 ? 'ゲームは終了しました。'
        : code === 2 ? 'ゲームを始められませんでした (終了コード 2)。\nゲームのフォルダーでないか、開始スクリプトがありません。'
        : `ゲームは終了しました (終了コード ${code})。`;
      storeSaves().then(() => showMessage(text));
    },
    onAbort: (what) => {
      engineRunning = false;
      showMessage(`エンジンが止まりました: ${what}\nセーブはブラウザーに保存されています。`);
    },
  };
  const script = document.createElement('script');
  script.src = 'velmora.js';
  script.onerror = () => showMessage('velmora.js を取得できません (サーバーに接続できません)');
  document.body.appendChild(script);
}

// The first frame: the first time the canvas holds anything but black.
function watchFirstFrame() {
  const probe = document.createElement('canvas');
  probe.width = 40;
  probe.height = 30;
  const context = probe.getContext('2d', {willReadFrequently: true});
  const look = () => {
    context.drawImage(canvas, 0, 0, probe.width, probe.height);
    const pixels = context.getImageData(0, 0, probe.width, probe.height).data;
    for (let i = 0; i < pixels.length; i += 4) {
      if (pixels[i] | pixels[i + 1] | pixels[i + 2]) {
        window.velmora.firstFrame = performance.now() - window.velmora.started;
        console.log(`velmora: first frame after ${Math.round(window.velmora.firstFrame)} ms`);
        return;
      }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

fitCanvas();
start();
