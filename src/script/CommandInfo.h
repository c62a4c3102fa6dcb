#pragma once
// What the rows of CommandRows.h say of a command: the forms it reads, the files its strings and
// bracket name, how the explorer treats it. The lint and the explorer ask here instead of keeping
// lists of ids of their own.

#include <cstdint>

// What a form of the command names.
enum EFileKind : uint8_t {
  kFileNone,
  kFilePicture,             // a picture loaded into a layer (path macros expanded twice)
  kFilePictureIfTwoLayers,  // a picture when a second layer is given, otherwise a filter's name
  kFileMaskSet,             // the number of a set of wipe masks
  kFileVoice,               // a voice on the voice channel (archives and the disk)
  kFileChannelSound,        // a sound file of the channel the target names
  kFileChannelNumbered,     // the number of a sound of the channel the target names
  kFileMusicNumbered,       // the number of a music file
  kFileEffectNumbered,      // the number of an effect file
  kFileMovie,               // a movie (loose files only)
  kFileScript,              // a script file
  kFileScriptOfLabel,       // a script file (or this one) holding the @label
};

// How --explore treats the command.
enum EExplore : uint8_t {
  kExploreRuns,     // as a player's run does
  kExploreSkipped,  // does nothing: it would write or start something outside the game
  kExploreLine,     // a line of the message catalogue: counted as reached, its voice and fit checked
  kExploreEnds,     // ends the branch as the game ends
};

// The forms, as bits of SCommandInfo::forms.
enum EForm : uint16_t {
  kFormTarget = 1 << 0,   // <...>
  kFormTarget2 = 1 << 1,  // a second <...>
  kFormNumber = 1 << 2,   // [...]
  kFormLabel = 1 << 3,    // @...
  kFormString = 1 << 4,   // "..."
  kFormString2 = 1 << 5,  // '...'
  kFormPair = 1 << 6,     // (...,...)
  kFormBox = 1 << 7,      // {...,...,...,...}
  kFormBody = 1 << 8,     // the text outside forms
};

struct SCommandInfo {
  int32_t id = -1;
  const char* name = nullptr;
  uint16_t forms = 0;
  EFileKind string = kFileNone;   // what the "..." string names
  EFileKind string2 = kFileNone;  // what the '...' string names
  EFileKind bracket = kFileNone;  // what the [...] bracket names
  EExplore explore = kExploreRuns;

  constexpr bool Reads(EForm form) const { return (forms & form) != 0; }
};

// The row of an id; null outside the ids.
const SCommandInfo* FindCommandInfo(int32_t id);
