// Runs inside the module before main(): the page's setup fills the file system the engine
// finds (the game, the fonts, the save folder) while main() waits for it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var setup = Module['velmoraSetup'];
  if (!setup) return;
  addRunDependency('velmora-setup');
  Promise.resolve()
    .then(function () { return setup(FS, typeof IDBFS !== 'undefined' ? IDBFS : null); })
    .then(function () { removeRunDependency('velmora-setup'); },
          function (error) { if (Module['onSetupFailed']) Module['onSetupFailed'](error); });
});
