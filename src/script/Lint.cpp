#include "script/Lint.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Sjis.h"
#include "resources/Archive.h"
#include "resources/FileLookup.h"
#include "script/CommandIds.h"
#include "script/Scenario.h"
#include "script/StringMap.h"
#include "script/WorkMemory.h"

namespace {

namespace fs = std::filesystem;

std::string UpperKey(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  std::replace(key.begin(), key.end(), '/', '\\');
  return key;
}

bool HasScriptExtension(const std::string& name) {
  if (name.size() < 4) return false;
  return UpperKey(name.substr(name.size() - 4)) == ".SCX";
}

// One script as the engine would load it, indexed without running.
struct SScript {
  std::string name;  // engine name (Shift-JIS, backslashes)
  bool readable = false;
  std::unique_ptr<uint8_t[]> text;  // as read: indexing cleans a copy
  uint32_t length = 0;
  LabelEntry labels[CScenario::kLabelCount];
};

class CLinter {
 public:
  explicit CLinter(std::FILE* out) : out(out) {
    for (CScenario* s : {&scenario, &loader}) {
      s->workMemory = &memory;
      s->lintMode = true;
    }
  }

  void CollectLooseFiles() {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(".", fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string relative = it->path().lexically_relative(".").generic_string();
      if (!HasScriptExtension(relative)) continue;
      std::replace(relative.begin(), relative.end(), '/', '\\');
      std::string sjis;
      AddName(TryUtf8ToSjis(relative, sjis) ? sjis : relative);
    }
  }

  void CollectArchives() {
    ClearMounts();
    MountArchive("scx.arc");
    std::error_code ec;
    std::vector<std::string> archives;
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (name.size() > 4 && UpperKey(name.substr(name.size() - 4)) == ".ARC" && UpperKey(name) != "SCX.ARC")
        archives.push_back(name);
    }
    std::sort(archives.begin(), archives.end());
    for (const std::string& name : archives) MountArchive(name.c_str());
    for (int slot = 0; slot < kArcMountSlots; slot++) {
      CArcFile* archive = MountedArchive(slot);
      if (!archive) continue;
      for (int32_t i = 0; i < archive->entryCount && size_t(i) < archive->entries.size(); i++) {
        const SArcEntry& entry = archive->Entry(i);
        if (entry.usable && HasScriptExtension(entry.name)) AddName(entry.name);
      }
    }
  }

  // First pass: read and index every script, and learn the path macros that scripts set.
  void IndexAll() {
    AliasMap().ClearMap();
    for (auto& [key, script] : scripts) {
      Load(script);
      if (!script.readable) continue;
      CScenario& s = loader;
      for (int32_t i = 0; i < s.CurrentFrame().commandCount; i++) {
        s.ParseCommand(s.CommandOffset(i), true);
        const CommandParams& p = s.params;
        if (p.commandId == kCmdAliasset && (p.target1 == -1 || p.target1 == 0))
          AliasMap().AddEntry(p.string2, p.string, p.number);
      }
    }
  }

  void CheckAll() {
    for (auto& [key, script] : scripts) {
      if (!script.readable) {
        Report(script.name, 1, "the script cannot be read");
        continue;
      }
      CScenario& s = scenario;
      s.SetScriptText("lint", script.text.get(), script.length);
      for (int32_t i = 0; i < s.CurrentFrame().commandCount; i++) {
        const int32_t offset = s.CommandOffset(i);
        s.ParseCommand(offset, true);
        const int32_t line = s.LineOfOffset(offset);
        const CommandParams& p = s.params;
        if (p.commandId < 0) {
          Report(script.name, line, "unknown command /" + SjisToUtf8(s.LastCommandName()));
          continue;
        }
        if (p.commandId == kCmdJump || p.commandId == kCmdCall) CheckTarget(script, line, p.string, p.label);
      }
    }
  }

  int Problems() const { return problems; }

 private:
  void AddName(const std::string& name) {
    std::string key = UpperKey(name);
    if (scripts.count(key)) return;
    SScript script;
    script.name = name;
    scripts.emplace(key, std::move(script));
  }

  // Reads the script and indexes it once for its labels; the text is kept for the check.
  void Load(SScript& script) {
    script.text = LoadFile(script.name.c_str(), &script.length, CScenario::kMaxScriptLength);
    script.readable = script.text && loader.SetScriptText("lint", script.text.get(), script.length);
    if (!script.readable) return;
    for (int i = 0; i < CScenario::kLabelCount; i++) script.labels[i] = loader.Label(i);
  }

  // The script a JUMP or CALL names, loaded on demand when it is no .scx of the game.
  SScript* FindScript(const std::string& name) {
    std::string key = UpperKey(name);
    auto it = scripts.find(key);
    if (it != scripts.end()) return &it->second;
    auto extra = extras.find(key);
    if (extra != extras.end()) return &extra->second;
    if (!FileExists(name.c_str())) return nullptr;
    SScript script;
    script.name = name;
    Load(script);
    return &extras.emplace(key, std::move(script)).first->second;
  }

  void CheckTarget(SScript& script, int32_t line, const char* file, const char* label) {
    // Names taken from variables are only known when the game runs.
    if (file[0] == '$' || label[0] == '$') return;
    SScript* target = &script;
    std::string targetName = script.name;
    if (file[0]) {
      targetName = ExpandPathMacros(file);
      target = FindScript(targetName);
      if (!target) {
        Report(script.name, line, "script file not found: " + SjisToUtf8(file));
        return;
      }
    }
    if (!label[0] || !target->readable) return;
    char key[16] = {};
    std::strncpy(key, label, sizeof(key) - 1);
    for (const LabelEntry& entry : target->labels)
      if (entry.command != -1 && std::strcmp(entry.name, key) == 0) return;
    Report(script.name, line, "label #" + SjisToUtf8(label) + " not found in " + SjisToUtf8(target->name));
  }

  void Report(const std::string& file, int32_t line, const std::string& message) {
    std::fprintf(out, "%s:%d: %s\n", SjisToUtf8(file).c_str(), int(line), message.c_str());
    problems++;
  }

  std::FILE* out;
  CWorkMemory memory;  // empty: $ names stay unresolved
  // Readers shared by every script (a command table is large): loader indexes scripts as they
  // are read, scenario walks the one being checked.
  CScenario loader;
  CScenario scenario;
  std::map<std::string, SScript> scripts;  // by upper-cased name, in name order
  std::map<std::string, SScript> extras;
  int problems = 0;
};

}  // namespace

int LintGame(const char* gameDir, std::FILE* out) {
  std::error_code ec;
  const fs::path old = fs::current_path(ec);
  if (gameDir && gameDir[0]) {
    fs::current_path(gameDir, ec);
    if (ec) {
      std::fprintf(out, "%s:0: the game directory cannot be opened\n", gameDir);
      return 1;
    }
  }
  int problems = 0;
  {
    CLinter linter(out);
    linter.CollectArchives();
    linter.CollectLooseFiles();
    linter.IndexAll();
    linter.CheckAll();
    problems = linter.Problems();
  }
  AliasMap().ClearMap();
  UnmountAll();
  fs::current_path(old, ec);
  return problems ? 1 : 0;
}
