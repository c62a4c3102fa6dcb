/*
 * Lists a game's message lines by parsing each script command by command without running it.
 * BuildMessageCatalogue collects the scripts through one scenario and parses them in a second,
 * both sharing one work memory, then hands each message to Add. Add stores the line and indexes it
 * by normalised file name and command index, which is the pair Find looks up.
 */
#include "explore/MessageCatalogue.h"

#include "platform/Sjis.h"
#include "resources/FileLookup.h"
#include "script/CommandInfo.h"
#include "script/GameScripts.h"
#include "script/LineIndex.h"
#include "script/LintFiles.h"
#include "script/WorkMemory.h"

void CMessageCatalogue::Add(SMessageLine line) {
  // The size before the push is the new line's position, and the key must be built before the line
  // is moved away. A repeated position points the index at the newer line, while both stay in the
  // list.
  index[{CGameScripts::Key(line.file), line.command}] = int32_t(lines.size());
  lines.push_back(std::move(line));
}

int32_t CMessageCatalogue::Find(const std::string& file, int32_t command) const {
  auto it = index.find({CGameScripts::Key(file), command});
  return it == index.end() ? -1 : it->second;
}

bool BuildMessageCatalogue(const char* gameDir, CMessageCatalogue* out, std::string* why) {
  CGameFolderScope folder(gameDir);
  if (!folder.Entered()) {
    *why = std::string("cannot enter the game folder ") + (gameDir ? gameDir : "");
    return false;
  }
  CWorkMemory memory;
  CScenario loader, scenario;
  for (CScenario* s : {&loader, &scenario}) {
    s->workMemory = &memory;
    s->lintMode = true;  // an unknown command is no fatal error here
  }
  CGameScripts scripts(loader);
  scripts.Collect();
  if (scripts.Listed().empty()) {
    *why = std::string("no scripts in ") + (gameDir ? gameDir : ".");
    return false;
  }
  for (auto& [key, script] : scripts.Listed()) {
    const std::string file = SjisToUtf8(script.name);
    out->scripts.push_back(file);
    script.text = LoadFile(script.name.c_str(), &script.length);
    // A script that cannot be loaded or set keeps its name in the list but contributes no lines.
    if (!script.text || !scenario.SetScriptText("catalogue", script.text.get(), script.length)) continue;
    const CLineIndex lineIndex(script.text.get(), script.length);
    for (int32_t i = 0; i < scenario.CurrentFrame().commandCount; i++) {
      const int32_t offset = scenario.CommandOffset(i);
      scenario.ParseCommand(offset, true);
      const CommandParams& p = scenario.params;
      const SCommandInfo* info = FindCommandInfo(p.commandId);
      if (!info || info->explore != kExploreLine) continue;
      SMessageLine line;
      line.file = file;
      line.line = lineIndex.LineOf(offset);
      line.command = i;
      // A bracket that is no literal gives -1 plus its text; with no number given, the default -1
      // stands and the expression stays empty.
      if (p.numberGiven && !LiteralNumber(scenario.lastBracket, &line.number)) {
        line.number = -1;
        line.numberExpression = SjisToUtf8(scenario.lastBracket);
      }
      line.speaker = SjisToUtf8(p.string2);
      line.voice = SjisToUtf8(p.string);
      line.text = SjisToUtf8(p.body);
      out->Add(std::move(line));
    }
  }
  return true;
}
