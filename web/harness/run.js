// A headless run in the browser: the harness (run.mjs) hands over the command line, the folder
// the run starts in and the host's files the run reads, placed at the same paths; when the
// engine ends, every file it wrote goes back to the harness, which writes it at the same path.
'use strict';
(function () {
  const config = window.velmoraRun;
  const skipped = ['/dev', '/proc', '/fonts', '/velmora'];
  const seen = new Map();
  let fs = null;

  function mkdirs(FS, dir) {
    let at = '';
    for (const part of dir.split('/').filter(Boolean)) {
      at += '/' + part;
      try { FS.mkdir(at); } catch (e) { /* there already */ }
    }
  }

  function walk(FS, dir, visit) {
    let names;
    try { names = FS.readdir(dir); } catch (e) { return; }
    for (const name of names) {
      if (name === '.' || name === '..') continue;
      const full = (dir === '/' ? '' : dir) + '/' + name;
      if (skipped.includes(full)) continue;
      let stat;
      try { stat = FS.stat(full); } catch (e) { continue; }
      if (FS.isDir(stat.mode)) walk(FS, full, visit);
      else if (FS.isFile(stat.mode)) visit(full, stat);
    }
  }

  function base64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function written() {
    const out = [];
    walk(fs, '/', (path, stat) => {
      const before = seen.get(path);
      if (before !== undefined && before === stat.mtime.getTime() + ':' + stat.size) return;
      out.push({path, data: base64(fs.readFile(path))});
    });
    return out;
  }

  window.Module = {
    arguments: config.args,
    print: (text) => window.velmoraOut(1, text),
    printErr: (text) => window.velmoraOut(2, text),
    velmoraSetup: async (FS) => {
      fs = FS;
      for (const file of config.files) {
        const response = await fetch(file.url);
        if (!response.ok) throw new Error(`cannot fetch ${file.path}`);
        mkdirs(FS, file.path.slice(0, file.path.lastIndexOf('/')));
        FS.writeFile(file.path, new Uint8Array(await response.arrayBuffer()));
      }
      for (const dir of config.dirs) mkdirs(FS, dir);
      mkdirs(FS, '/fonts');
      for (const font of config.fonts) {
        const response = await fetch(font.url);
        if (response.ok) FS.writeFile('/fonts/' + font.name, new Uint8Array(await response.arrayBuffer()));
      }
      mkdirs(FS, config.cwd);
      FS.chdir(config.cwd);
      walk(FS, '/', (path, stat) => seen.set(path, stat.mtime.getTime() + ':' + stat.size));
    },
    onSetupFailed: (error) => window.velmoraDone(3, [], String(error && error.message || error)),
    onExit: (code) => window.velmoraDone(code, written(), ''),
    onAbort: (what) => window.velmoraDone(3, fs ? written() : [], 'the engine stopped: ' + what),
  };
  const script = document.createElement('script');
  script.src = 'velmora.js';
  document.body.appendChild(script);
})();
