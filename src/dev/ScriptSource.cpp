/*
 * Hands script text to the scenario, reading the file afresh on each load and falling back to the
 * kept text when the fresh one has a fault. Load reads through ReadNow, calls FindFault only when
 * the bytes differ from the kept ones, and then updates the kept and faults maps, which share the
 * names made by Key. Version numbers start at 1, so 0 from KeptVersion means that nothing is kept.
 */
#include "dev/ScriptSource.h"

#include <cstring>

#include "resources/DiskFile.h"
#include "resources/FileLookup.h"
#include "script/StringMap.h"

// Brings the spellings of one name to a single map key: without macros, "scr/a.txt" and
// "SCR\A.TXT" both give "SCR\A.TXT".
std::string CDevScriptSource::Key(const char* path) const {
  std::string key = aliases ? ExpandPathMacros(*aliases, path) : std::string(path ? path : "");
  for (size_t i = 0; i < key.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(key[i]);
    // In Shift-JIS a second byte can have the value of a lower-case letter, and changing it would
    // make another character.
    if (c >= 0x80) {
      ++i;  // the second byte of a two-byte character stays as it is
    } else if (c == '/') {
      key[i] = '\\';
    } else if (c >= 'a' && c <= 'z') {
      key[i] = char(c - 32);
    }
  }
  return key;
}

bool CDevScriptSource::ReadNow(const char* path, std::vector<uint8_t>& out, uint32_t limit) const {
  out.clear();
  if (!path || !path[0]) return false;
  const std::string expanded = aliases ? ExpandPathMacros(*aliases, path) : std::string(path);
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> data;
  // The loose file is the one the author edits, even where an archive holds the name too.
  CDiskFile loose;
  if (expanded[0] != '*' && loose.Open(expanded.c_str(), "r")) data = loose.ReadAll(&length, 0, limit);
  // Also reached when the loose file opened but gave no data. LoadFile gets the path as it was
  // passed in, not the expanded name.
  if (!data) data = LoadFile(path, &length, limit);
  if (!data) return false;
  out.assign(data.get(), data.get() + length);
  return true;
}

bool CDevScriptSource::FindFault(const char* path, const std::vector<uint8_t>& text, SScriptFault* fault) {
  // An empty checkedText also stands for "nothing checked yet", so an empty text is checked each
  // time.
  if (checkedText.empty() || checkedText != text) {
    const std::vector<SScriptProblem> problems = check.Check(text.data(), uint32_t(text.size()));
    checkedText = text;
    checkedFaulty = !problems.empty();
    // The file name stays blank here because the same text may come up again under another path;
    // the caller's copy gets its name below.
    if (checkedFaulty) checkedFault = {"", problems.front().line, problems.front().message};
  }
  if (checkedFaulty && fault) {
    *fault = checkedFault;
    fault->file = path ? path : "";
  }
  return checkedFaulty;
}

std::unique_ptr<uint8_t[]> CDevScriptSource::Load(const char* path, uint32_t* length, uint32_t limit) {
  *length = 0;
  const std::string key = Key(path);
  std::vector<uint8_t> now;
  auto old = kept.find(key);
  const bool readable = ReadNow(path, now, limit);
  if (readable && (old == kept.end() || old->second.text != now)) {
    SScriptFault fault;
    if (!FindFault(path, now, &fault)) {
      // Reached only for a text that differs from the kept one, so loading an unchanged file again
      // keeps its version.
      kept[key] = {now, nextVersion++};
      faults.erase(key);
    } else if (old == kept.end()) {
      // Nothing better to run: the text as it is, with its fault on record.
      kept[key] = {now, nextVersion++};
      faults[key] = fault;
    } else {
      faults[key] = fault;
    }
  } else if (readable) {
    faults.erase(key);  // back to the text that runs
  }
  auto use = kept.find(key);
  // Null only when the file cannot be read and no text was kept; an unreadable file with a kept
  // text still gives that text.
  if (use == kept.end()) return nullptr;
  const std::vector<uint8_t>& text = use->second.text;
  std::unique_ptr<uint8_t[]> out(new uint8_t[text.empty() ? 1 : text.size()]);
  if (!text.empty()) std::memcpy(out.get(), text.data(), text.size());
  *length = uint32_t(text.size());
  loadedVersion = use->second.version;
  ++loads;
  return out;
}

const std::vector<uint8_t>* CDevScriptSource::Kept(const char* path) const {
  auto it = kept.find(Key(path));
  return it == kept.end() ? nullptr : &it->second.text;
}

uint64_t CDevScriptSource::KeptVersion(const char* path) const {
  auto it = kept.find(Key(path));
  return it == kept.end() ? 0 : it->second.version;
}

void CDevScriptSource::ClearFault(const char* path) { faults.erase(Key(path)); }
