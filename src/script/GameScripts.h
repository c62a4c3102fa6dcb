#pragma once
// The scripts of a game folder as the engine finds them, read and indexed without running them:
// every .scx entry of the archives (scx.arc first, then every other .arc of the folder in name
// order) and every loose .scx under the folder. Shared by the lint and the explorer's catalogue.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "script/Scenario.h"
#include "script/StringMap.h"

// Checks every archive of the current folder (scx.arc first, then the others in name order) by
// decoding all its entries: report gets the archive's disk name and one message for an archive
// that cannot be read, and one for each damaged entry.
void CheckGameArchives(const std::function<void(const std::string& archive, const std::string& message)>& report);

// One script as the engine would load it.
struct SGameScript {
  std::string name;  // engine name (Shift-JIS, backslashes)
  bool readable = false;
  std::unique_ptr<uint8_t[]> text;  // as read: indexing cleans a copy
  uint32_t length = 0;
  LabelEntry labels[CScenario::kLabelCount];
};

// Enters the game folder for its lifetime: the archives are mounted there and the alias tables
// start empty; leaving unmounts them, clears the aliases and returns to the former folder.
class CGameFolderScope {
 public:
  explicit CGameFolderScope(const char* gameDir);
  ~CGameFolderScope();
  CGameFolderScope(const CGameFolderScope&) = delete;
  CGameFolderScope& operator=(const CGameFolderScope&) = delete;

  bool Entered() const { return entered; }

 private:
  std::string old;
  bool entered = false;
};

class CGameScripts {
 public:
  // Reads with loader (put in lint mode by the caller).
  explicit CGameScripts(CScenario& loader) : loader(loader) {}

  // Mounts the archives of the current folder and lists their scripts and the loose ones.
  void Collect();
  // Reads and indexes every listed script, and learns the path macros that ALIASSET sets.
  void IndexAll();
  // The script of that engine name (case-insensitive): one listed, else one read now from the
  // archives or the disk (a JUMP to a file that is no .scx); null when nothing holds it.
  SGameScript* Find(const std::string& name);

  // Listed scripts by upper-cased name, in name order.
  std::map<std::string, SGameScript>& Listed() { return scripts; }

  // The key scripts are listed under: ASCII upper case, '/' as '\'.
  static std::string Key(const std::string& name);

  // The path macros the scripts set (ALIASSET on the first map), learnt by IndexAll.
  const CStringMap& Aliases() const { return aliases; }

 private:
  void AddName(const std::string& name);
  void Load(SGameScript& script);

  CScenario& loader;
  std::map<std::string, SGameScript> scripts;
  std::map<std::string, SGameScript> extras;
  CStringMap aliases{64};
};
