// System access: EXIT SHELLEXEC SYSTEMBOOT GETSYSTEXT.

#include <cstdio>
#include <cstring>
#include <string>

#include "layers/Layer.h"
#include "platform/MessageQueue.h"
#include "platform/Process.h"
#include "platform/Sjis.h"
#include "resources/PathMap.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"
#include "script/Texts.h"

namespace {

// Only the script's text is folded to lower case, so the word passed in must already be lower
// case. "Sound" matches "sound"; "sounds" does not, because both strings have to end together.
bool EqualsWord(const char* text, const char* word) {
  for (; *text && *word; text++, word++) {
    char c = *text >= 'A' && *text <= 'Z' ? char(*text + 32) : *text;
    if (c != *word) return false;
  }
  return *text == 0 && *word == 0;
}

int CommandExit(CGameSystem& game) {
  PostMessage(kWmClose, 1);  // shut down without asking
  // The close message is only queued here, so a time wait of 0 is returned with it: any result but
  // kWaitRun stops the interpreter before the commands that follow EXIT.
  game.waitCounter = 0;
  return kWaitTime;
}

// A URL goes to the opener as written; a file name is mapped onto the disk like every other
// data file name.
std::string TargetOnDisk(const char* target) {
  // "://" counts anywhere in the text, "mailto:" only at its very start, since rfind with position
  // 0 tests the prefix alone. These are just converted to UTF-8; mapping them as paths would
  // change the address.
  std::string text = target;
  if (text.find("://") != std::string::npos || text.rfind("mailto:", 0) == 0) return SjisToUtf8(text);
  return MapPathToDisk(target);
}

int CommandShellExec(CGameSystem& game) {
  const CommandParams& p = game.Params();
  if (!p.string[0]) return kWaitRun;
  const std::string target = TargetOnDisk(p.string);
  // Without a bracket the program is started with no parameters and the script goes straight on.
  if (!p.numberGiven) {
    OpenTarget(target, {}, false);
  } else {
    // With a bracket the whole engine waits until the program ends.
    OpenTarget(target, SplitParameters(SjisToUtf8(p.string2)), true);
  }
  return kWaitRun;
}

// The word in the bracket picks the part to start. An unknown word, or a display or drag and drop
// service that is not installed, is passed over and the script continues.
int CommandSystemBoot(CGameSystem& game) {
  const char* word = game.Params().string2;
  const SEngineServices& services = game.services;
  if (EqualsWord(word, "sound")) {
    game.StartSound();
  } else if (EqualsWord(word, "screen")) {
    if (services.createDisplay) services.createDisplay();
  } else if (EqualsWord(word, "dragdrop")) {
    if (services.acceptDroppedFiles) services.acceptDroppedFiles();
  }
  return kWaitRun;
}

// Appends a fixed-width text field of a saved state block.
void AppendField(CGameSystem& game, const uint8_t* field, size_t size) {
  char text[64] = {};
  // The field may fill its whole width without a terminating zero, so it is copied into a zeroed
  // buffer first. At most 63 bytes are kept, which leaves room for the terminator.
  std::memcpy(text, field, size < sizeof(text) ? size : sizeof(text) - 1);
  text[size < sizeof(text) ? size : sizeof(text) - 1] = 0;
  game.AppendText(text);
}

// Indexed by the Windows version code: 5 gives "98SE". The range check in CommandGetSysText (0 to
// 10) must change together with this list.
const char* const kOsNames[] = {kTextUnknownOs, "3.1", "95", "95OSR2", "98", "98SE", "ME", "NT3.5", "NT4.0", "2000", "XP"};

// Answers go two ways: texts are appended to the text register, while "os" and "directx" set the
// command's numeric result. An unknown word changes neither.
int CommandGetSysText(CGameSystem& game) {
  const CommandParams& p = game.Params();
  const char* word = p.string2;
  const SEngineServices& services = game.services;
  if (EqualsWord(word, "savetime") || EqualsWord(word, "coment")) {
    const bool date = EqualsWord(word, "savetime");
    // The date fills bytes 78 to 109 of the state block and the comment bytes 110 to 143, the last
    // of its 144. An empty slot has no block and gets a placeholder text instead.
    const uint8_t* block = game.slots.StateBlock(p.number);
    if (block)
      AppendField(game, block + (date ? 78 : 110), date ? 32 : 34);
    else
      game.AppendText(date ? "----/--/-- --:--" : kTextUnused);
  } else if (EqualsWord(word, "nowtime")) {
    SDateTime t = game.LocalTime();
    char text[64];
    // Month and day are padded with blanks, hour and minute with zeros: "2024/ 3/ 5 09:07".
    std::snprintf(text, sizeof(text), "%4d/%2d/%2d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    game.AppendText(text);
  } else if (EqualsWord(word, "layertext")) {
    if (const CLayer* layer = game.Layer1()) {
      if (layer->style.HasText()) game.AppendText(layer->style.Text());
    }
  } else if (EqualsWord(word, "os")) {
    int32_t code = services.windowsVersionCode ? services.windowsVersionCode() : 0;
    // The name is written only when layer slot 1 is there, but the result is set either way, and
    // to the raw code even when that lies outside the table.
    if (game.LayerSlot1()) game.AppendText(code >= 0 && code <= 10 ? kOsNames[code] : kTextUnknownOs);
    game.SetResult(code);
  } else if (EqualsWord(word, "directx")) {
    game.SetResult(services.directXMajor ? services.directXMajor() : 0);
  }
  return kWaitRun;
}

}  // namespace

void RegisterSystemCommands(CCommandTable& table) {
  table.Register(kCmdExit, CommandExit);
  table.Register(kCmdShellexec, CommandShellExec);
  table.Register(kCmdSystemboot, CommandSystemBoot);
  table.Register(kCmdGetsystext, CommandGetSysText);
}
