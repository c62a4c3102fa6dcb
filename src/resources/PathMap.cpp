#include "resources/PathMap.h"

#include <algorithm>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Sjis.h"

namespace {

inline unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// Case-insensitive for ASCII letters, but the second byte of a two-byte Shift-JIS character is
// compared exactly (it may look like a letter).
bool EqualsSjisIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (IsSjisLeadByte(x)) {
      if (x != y) return false;
      if (i + 1 < a.size()) {
        ++i;
        if (a[i] != b[i]) return false;
      }
      continue;
    }
    if (FoldAscii(x) != FoldAscii(y)) return false;
  }
  return true;
}

// Plain ASCII reads the same in Shift-JIS and UTF-8: no conversion needed.
bool IsAscii(const std::string& s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

std::string Join(const std::string& dir, const std::string& component) {
  if (dir.empty()) return component;
  if (dir.back() == '/') return dir + component;
  return dir + "/" + component;
}

// The UTF-8 form of a Shift-JIS component, or the component itself when it does not convert.
std::string DiskForm(const std::string& component) {
  std::string utf8;
  if (!IsAscii(component) && TrySjisToUtf8(component, utf8)) return utf8;
  return component;
}

// The entries of dir that stand for component, best first: the exact name, its UTF-8 form,
// then every entry equal to either ignoring ASCII case (sorted, so readdir's order never matters).
// The directory is scanned only when the exact forms are not enough.
class CCandidates {
 public:
  CCandidates(const std::string& dir, const std::string& component) : dir(dir), component(component) {}

  // The i-th candidate, or false when there are no more.
  bool Get(size_t i, std::string* out) {
    if (!exactChecked) CheckExact();
    if (i < exact.size()) {
      *out = exact[i];
      return true;
    }
    if (!scanned) Scan();
    i -= exact.size();
    if (i >= others.size()) return false;
    *out = others[i];
    return true;
  }

 private:
  void CheckExact() {
    exactChecked = true;
    if (PathExists(Join(dir, component))) exact.push_back(component);
    hasUtf8 = !IsAscii(component) && TrySjisToUtf8(component, utf8) && utf8 != component;
    if (hasUtf8 && PathExists(Join(dir, utf8))) exact.push_back(utf8);
  }

  void Scan() {
    if (!exactChecked) CheckExact();
    scanned = true;
    std::vector<SDirectoryEntry> entries;
    if (!ListDirectory(dir, &entries)) return;
    for (SDirectoryEntry& entry : entries) {
      std::string candidate = std::move(entry.name);
      if (std::find(exact.begin(), exact.end(), candidate) != exact.end()) continue;
      if (EqualsSjisIgnoringCase(candidate, component) || (hasUtf8 && EqualsIgnoringAsciiCase(candidate, utf8))) {
        others.push_back(std::move(candidate));
      }
    }
    std::sort(others.begin(), others.end());
  }

  const std::string& dir;
  const std::string& component;
  std::string utf8;
  bool hasUtf8 = false;
  bool exactChecked = false;
  bool scanned = false;
  std::vector<std::string> exact;
  std::vector<std::string> others;
};

// Looks for an existing path for parts[i...] below dir, trying the candidates of each component
// in order (two directories may differ only in case). True with the path when one exists.
bool FindExisting(const std::string& dir, const std::vector<std::string>& parts, size_t i, std::string* out) {
  if (i == parts.size()) {
    *out = dir;
    return true;
  }
  const std::string& component = parts[i];
  if (component == "." || component == "..") return FindExisting(Join(dir, component), parts, i + 1, out);
  CCandidates candidates(dir, component);
  std::string name;
  for (size_t k = 0; candidates.Get(k, &name); ++k) {
    if (FindExisting(Join(dir, name), parts, i + 1, out)) return true;
  }
  return false;
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

std::vector<std::string> SplitEngineName(std::string_view name) {
  std::vector<std::string> parts;
  std::string current;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = name[i];
    if (IsSjisLeadByte(c) && i + 1 < name.size()) {
      current += name[i];
      current += name[++i];
      continue;
    }
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
      continue;
    }
    current += name[i];
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

namespace {

std::string MapBelow(const std::string& root, const char* name) {
  std::vector<std::string> parts = SplitEngineName(name);
  std::string path;
  if (FindExisting(root, parts, 0, &path)) return path;
  // Nothing exists: the best path for creating it, existing directories as first found.
  path = root;
  bool resolving = true;
  for (const std::string& component : parts) {
    std::string next;
    if (component == "." || component == "..") {
      next = component;
    } else if (!resolving || !CCandidates(path, component).Get(0, &next)) {
      resolving = false;
      next = DiskForm(component);
    }
    path = Join(path, next);
  }
  return path;
}

}  // namespace

std::string MapPathToDisk(const char* name) {
  if (!name || !*name) return {};
  return MapBelow((name[0] == '/' || name[0] == '\\') ? "/" : "", name);
}

std::string MapPathToDiskIn(const std::string& folder, const char* name) {
  if (!name || !*name) return {};
  return MapBelow(folder.empty() ? std::string(".") : folder, name);
}
