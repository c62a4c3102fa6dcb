// JavaScript the engine links: the runtime helpers SDL's Web Audio output calls from its own
// JavaScript (resuming the audio context on the first gesture, calling back into the wasm).
mergeInto(LibraryManager.library, {
  velmora_keep_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  velmora_keep_audio_helpers: function () {},
});
