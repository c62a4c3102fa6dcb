#include "resources/PathMap.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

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

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, const std::string& component) {
  if (dir.empty()) return component;
  if (dir.back() == '/') return dir + component;
  return dir + "/" + component;
}

// The UTF-8 form of a Shift-JIS component, or the component itself when it does not convert.
std::string DiskForm(const std::string& component) {
  std::string utf8;
  if (TrySjisToUtf8(component, utf8)) return utf8;
  return component;
}

// Finds the entry of dir that stands for component; false when there is none.
bool MatchComponent(const std::string& dir, const std::string& component, std::string* out) {
  if (Exists(Join(dir, component))) {
    *out = component;
    return true;
  }
  std::string utf8;
  bool hasUtf8 = TrySjisToUtf8(component, utf8) && utf8 != component;
  if (hasUtf8 && Exists(Join(dir, utf8))) {
    *out = utf8;
    return true;
  }
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* entry = ::readdir(d)) {
    std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..") continue;
    bool match = EqualsSjisIgnoringCase(candidate, component) || (hasUtf8 && EqualsIgnoringAsciiCase(candidate, utf8));
    // Several entries may differ only in case: take the smallest, whatever order readdir gives.
    if (match && (!found || candidate < std::string_view(*out))) {
      *out = std::string(candidate);
      found = true;
    }
  }
  ::closedir(d);
  return found;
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

std::string MapPathToDisk(const char* name) {
  if (!name || !*name) return {};
  std::string path = (name[0] == '/' || name[0] == '\\') ? "/" : "";
  bool resolving = true;
  for (const std::string& component : SplitEngineName(name)) {
    std::string next;
    if (component == "." || component == "..") {
      next = component;
    } else if (!resolving || !MatchComponent(path, component, &next)) {
      resolving = false;
      next = DiskForm(component);
    }
    path = Join(path, next);
  }
  return path;
}
