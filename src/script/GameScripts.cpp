/*
 * Gathers the scripts of the current folder into a map and reads them for their labels and path
 * macros, and separately checks the archives for damage. A CGameFolderScope must be alive first,
 * since mounting and searching work on the current folder. Collect fills the map with names only,
 * then IndexAll loads each script through the shared loader. Find serves lookups from that map and
 * reads other files on demand. Key gives both maps one spelling per name.
 */
#include "script/GameScripts.h"

#include <algorithm>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/ProcessStart.h"
#include "platform/Sjis.h"
#include "resources/Archive.h"
#include "resources/ArchiveDamage.h"
#include "resources/FileLookup.h"
#include "script/CommandIds.h"
#include "script/Scenario.h"
#include "script/StringMap.h"

namespace fs = std::filesystem;

namespace {

// The extension must be given in upper case, because only the end of the name is passed through
// Key. The name has to be longer than the extension: "a.scx" matches ".SCX" (5 > 4), a bare ".scx"
// does not.
bool HasExtension(const std::string& name, const char* upperExtension) {
  const size_t n = std::char_traits<char>::length(upperExtension);
  return name.size() > n && CGameScripts::Key(name.substr(name.size() - n)) == upperExtension;
}

}  // namespace

// A null or empty gameDir means the current folder and counts as entered. If the change of folder
// fails, entered stays false and the destructor leaves mounts and folder alone.
CGameFolderScope::CGameFolderScope(const char* gameDir) {
  old = CurrentDirectory();
  if (gameDir && gameDir[0] && !ChangeDirectory(gameDir)) return;
  entered = true;
  ClearMounts();
}

CGameFolderScope::~CGameFolderScope() {
  if (!entered) return;
  UnmountAll();
  ChangeDirectory(old);
}

std::string CGameScripts::Key(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  // Archive names and loose paths then compare equal: "bg/a.scx" and "BG\A.SCX" share one key.
  std::replace(key.begin(), key.end(), '/', '\\');
  return key;
}

// The archives of the current folder other than scx.arc, in name order (disk names).
std::vector<std::string> OtherArchiveNames() {
  std::error_code ec;
  std::vector<std::string> archives;
  for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = DiskPathOf(it->path().filename());
    if (HasExtension(name, ".ARC") && CGameScripts::Key(name) != "SCX.ARC") archives.push_back(name);
  }
  // Directory iteration has no defined order, so sorting makes the mount order repeatable. The
  // comparison is by bytes: "B.arc" comes before "a.arc".
  std::sort(archives.begin(), archives.end());
  return archives;
}

void CheckGameArchives(const std::function<void(const std::string& archive, const std::string& message)>& report) {
  std::vector<std::string> archives;
  if (FileExists("scx.arc")) archives.push_back("scx.arc");
  for (const std::string& name : OtherArchiveNames()) archives.push_back(name);
  for (const std::string& name : archives) {
    // A mounted archive is checked as it is mounted: what is said here is not said again when a
    // file is then loaded from it.
    CArcFile* archive = nullptr;
    for (int slot = 0; slot < kArcMountSlots && !archive; slot++) {
      CArcFile* mounted = MountedArchive(slot);
      if (mounted && name == mounted->file.name) archive = mounted;
    }
    // Declared inside the loop, so an archive opened only for this check lives until its entries
    // have been reported.
    CArcFile opened;
    if (!archive) {
      if (!opened.Open(name.c_str())) {
        report(name, std::string("the archive cannot be read: ") + (opened.problem ? opened.problem : "unknown"));
        continue;
      }
      archive = &opened;
    }
    CheckArchiveEntries(*archive, [&](int32_t index, EArcEntryState state) {
      archive->MarkDamageSaid(index);
      report(name, "damaged entry " + NameForTerminal(archive->Entry(index).name) + ": " + DamagedEntryText(state));
    });
  }
}

// Archives are listed before loose files, and AddName keeps the first name for a key, so an
// archive entry wins over a loose file of the same name.
void CGameScripts::Collect() {
  MountArchive("scx.arc");
  for (const std::string& name : OtherArchiveNames()) MountArchive(name.c_str());
  for (int slot = 0; slot < kArcMountSlots; slot++) {
    CArcFile* archive = MountedArchive(slot);
    if (!archive) continue;
    for (int32_t i = 0; i < archive->entryCount && size_t(i) < archive->entries.size(); i++) {
      const SArcEntry& entry = archive->Entry(i);
      if (entry.usable && HasExtension(entry.name, ".SCX")) AddName(entry.name);
    }
  }
  std::error_code ec;
  for (fs::recursive_directory_iterator it(".", fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string relative = DiskPathOf(it->path().lexically_relative("."));
    if (!HasExtension(relative, ".SCX")) continue;
    std::replace(relative.begin(), relative.end(), '/', '\\');
    std::string sjis;
    // A path that has no Shift-JIS form is still listed, under its UTF-8 spelling.
    AddName(TryUtf8ToSjis(relative, sjis) ? sjis : relative);
  }
}

void CGameScripts::IndexAll() {
  for (auto& [key, script] : scripts) {
    Load(script);
    // After a failed load the loader does not hold this script, so its commands must not be
    // walked.
    if (!script.readable) continue;
    for (int32_t i = 0; i < loader.CurrentFrame().commandCount; i++) {
      loader.ParseCommand(loader.CommandOffset(i), true);
      const CommandParams& p = loader.params;
      // An absent target (-1) counts as map 0; ALIASSET on other maps is ignored.
      if (p.commandId == kCmdAliasset && (p.target1 == -1 || p.target1 == 0))
        aliases.AddEntry(p.string2, p.string, p.number);
    }
  }
}

void CGameScripts::AddName(const std::string& name) {
  std::string key = Key(name);
  if (scripts.count(key)) return;
  SGameScript script;
  script.name = name;
  scripts.emplace(key, std::move(script));
}

void CGameScripts::Load(SGameScript& script) {
  script.text = LoadFile(script.name.c_str(), &script.length, CScenario::kMaxScriptLength);
  script.readable = script.text && loader.SetScriptText("lint", script.text.get(), script.length);
  if (!script.readable) return;
  // The labels are copied out because the same loader is reused for the next script.
  for (int i = 0; i < CScenario::kLabelCount; i++) script.labels[i] = loader.Label(i);
}

// Loading an unlisted file switches the loader to it, so a caller walking the loader's commands
// must expect its state to change. The result is kept in extras even when unreadable, which saves
// a second read; a name that does not exist is looked for again each time. Returned pointers
// survive later insertions, as std::map does not move its elements.
SGameScript* CGameScripts::Find(const std::string& name) {
  std::string key = Key(name);
  auto it = scripts.find(key);
  if (it != scripts.end()) return &it->second;
  auto extra = extras.find(key);
  if (extra != extras.end()) return &extra->second;
  if (!FileExists(name.c_str())) return nullptr;
  SGameScript script;
  script.name = name;
  Load(script);
  return &extras.emplace(key, std::move(script)).first->second;
}
