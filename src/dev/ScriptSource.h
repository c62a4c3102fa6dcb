#pragma once
// Where the scripts come from while an author works: a loose file in the game folder first (the
// one being edited), then the archives, as the engine looks otherwise. The last text of each
// file that had no fault is kept: a text that would stop the game (CScriptCheck) is refused and
// the kept one is handed out instead, with the fault on record until the file is right again.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/ScriptCheck.h"

class CStringMap;

struct SScriptFault {
  std::string file;  // Shift-JIS, as the script names it
  int32_t line = 0;
  std::string message;  // UTF-8
  bool operator==(const SScriptFault&) const = default;
};

class CDevScriptSource {
 public:
  // The game's path macros expand names as the engine's own lookup does (null: none).
  void SetAliases(const CStringMap* aliases) { this->aliases = aliases; }

  // The text the scenario loads for path (at most limit bytes): the file as it is now when it
  // has no fault or none was kept yet, else the kept text. Null when neither exists.
  std::unique_ptr<uint8_t[]> Load(const char* path, uint32_t* length, uint32_t limit);
  // The file as it is now (loose first); false when it cannot be read.
  bool ReadNow(const char* path, std::vector<uint8_t>& out, uint32_t limit) const;
  // Checks a text read with ReadNow without loading it: its first fault, or none.
  bool FindFault(const char* path, const std::vector<uint8_t>& text, SScriptFault* fault);

  // Each distinct kept text of a file has a number of its own: whether a frame left with one text
  // comes back to another. The number of the text Load handed out last.
  uint64_t LoadedVersion() const { return loadedVersion; }
  // How many texts Load handed out.
  uint64_t Loads() const { return loads; }
  // The kept text of path, null when none was loaded yet.
  const std::vector<uint8_t>* Kept(const char* path) const;
  uint64_t KeptVersion(const char* path) const;

  // The fault of each file whose text on disk is refused now.
  const std::map<std::string, SScriptFault>& Faults() const { return faults; }
  void NoteFault(const char* path, const SScriptFault& fault) { faults[Key(path)] = fault; }
  void ClearFault(const char* path);

 private:
  struct SKept {
    std::vector<uint8_t> text;
    uint64_t version = 0;
  };
  std::string Key(const char* path) const;

  const CStringMap* aliases = nullptr;
  CScriptCheck check;
  // The text checked last and its first fault: a text is checked once however often it is read.
  std::vector<uint8_t> checkedText;
  bool checkedFaulty = false;
  SScriptFault checkedFault;
  std::map<std::string, SKept> kept;  // by the expanded name, upper case, '\' between folders
  std::map<std::string, SScriptFault> faults;
  uint64_t nextVersion = 1;
  uint64_t loadedVersion = 0;
  uint64_t loads = 0;
};
