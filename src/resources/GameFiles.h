#pragma once
// What the game's files are looked up through, owned by one object: the path-macro hook, the
// archives mounted in the table, the save folder and whether a failed write there was told.
// main makes one for the run, beside its platform; the lookup's free functions (FileLookup.h,
// Archive.h, SaveFolder.h) reach the one made last that still lives.

#include <functional>
#include <memory>
#include <string>

#include "resources/Archive.h"
#include "util/CurrentObject.h"

class CReport;

class CGameFiles : public TCurrentObject<CGameFiles> {
 public:
  // Becomes the one the free functions reach until it is destroyed; the one made before it is
  // reached again then.
  CGameFiles() { MakeCurrent(); }
  explicit CGameFiles(BuiltIn) {}
  ~CGameFiles() { LetGo(); }

  std::function<std::string(const char*)> macroHook;
  std::unique_ptr<CArcFile> mounts[kArcMountSlots];
  std::string saveFolder;
  bool writeFailureTold = false;
  // Who tells of a missing file, a failed save and a damaged archive entry (the run's sink;
  // null: the terminal and the platform's box).
  CReport* report = nullptr;
};

// The one made last that still lives; before main made one (and in a test that made none), the
// built-in one the process starts with.
inline CGameFiles& CurrentGameFiles() { return CGameFiles::Current(); }
