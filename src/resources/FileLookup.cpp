/*
 * Finds a named file in the mounted archives or on disk and loads it into a new buffer. When
 * loading, a missing or damaged entry passes the search on to the next matching slot and at last
 * to the disk. The macro hook and the archives belong to the current CGameFiles, so both change
 * when another object becomes current.
 */
#include "resources/FileLookup.h"

#include <cstring>
#include <new>

#include "platform/FileSystem.h"
#include "resources/Archive.h"
#include "resources/ArchiveDamage.h"
#include "resources/DiskFile.h"
#include "resources/GameFiles.h"
#include "resources/PathMap.h"

namespace {

std::function<std::string(const char*)>& MacroHook() { return CurrentGameFiles().macroHook; }

bool HasPrefix(const char* name, const std::string& prefix) {
  return std::strncmp(name, prefix.c_str(), prefix.size()) == 0;
}

}  // namespace

PathMacroHook SetPathMacroHook(PathMacroHook hook) {
  PathMacroHook previous = std::move(MacroHook());
  MacroHook() = std::move(hook);
  return previous;
}

std::string ExpandFileName(const char* name) {
  if (!name) return std::string();
  return MacroHook() ? MacroHook()(name) : std::string(name);
}

bool FileExists(const char* name) {
  if (!name || !*name) return false;
  for (int i = 0; i < kArcMountSlots; ++i) {
    CArcFile* archive = MountedArchive(i);
    // Nothing is extracted here, so an entry whose data turn out damaged still counts as existing,
    // though LoadFile would pass over it.
    if (archive && HasPrefix(name, archive->Prefix()) && archive->Find(name) >= 0) return true;
  }
  std::string path = MapPathToDisk(name);
  if (path.empty()) return false;
  EPathKind kind = QueryPath(path);
  return kind != PathMissing && kind != PathDirectory;
}

std::unique_ptr<uint8_t[]> LoadFile(const char* name, uint32_t* outLength, uint32_t limit) {
  if (outLength) *outLength = 0;
  if (!name) return nullptr;
  const std::string expanded = ExpandFileName(name);
  for (int i = 0; i < kArcMountSlots; ++i) {
    CArcFile* archive = MountedArchive(i);
    if (!archive || !HasPrefix(expanded.c_str(), archive->Prefix())) continue;
    const int32_t index = archive->Find(expanded.c_str());
    if (index < 0) {
      // Looked up just to report it: the entry is not used, and the search goes on as if the
      // archive lacked the name.
      const int32_t damaged = archive->FindRefused(expanded.c_str());
      if (damaged >= 0) ReportDamagedEntry(*archive, damaged, ArcEntryRefused);
      continue;
    }
    const uint32_t size = archive->Entry(index).size;
    // An entry over the limit ends the whole search, unlike a damaged one: neither later slots nor
    // the disk are tried.
    if (size > limit) return nullptr;
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!data) continue;
    // An entry that cannot give its stated size is a damaged file: this archive does not hold it.
    const EArcEntryState state = archive->ExtractEntryChecked(index, data.get());
    if (IsDamagedEntry(state)) {
      ReportDamagedEntry(*archive, index, state);
      continue;
    }
    if (outLength) *outLength = size;
    return data;
  }
  // Quiet by default, so a missing file gives null without a message box.
  CDiskFile file;
  if (!file.Open(expanded.c_str(), "r")) return nullptr;
  return file.ReadAll(outLength, 0, limit);
}
