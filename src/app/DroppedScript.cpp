#include "app/DroppedScript.h"

#include <filesystem>

#include "platform/Sjis.h"
#include "script/Scenario.h"

namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

bool SameByte(char a, char b) {
#ifdef _WIN32
  // Folder names on Windows ignore the case of ASCII letters.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return lower(a) == lower(b);
#else
  return a == b;
#endif
}

}  // namespace

std::string DroppedScriptName(const std::string& pathSjis, const std::string& gameFolderUtf8) {
  if (pathSjis.size() <= CScenario::kMaxPathLength) return pathSjis;
  // Compared in UTF-8, where no byte of a character can pass for a separator.
  const std::string path = SjisToUtf8(pathSjis);
  std::string folder = gameFolderUtf8;
  while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
  if (folder.empty() || path.size() <= folder.size()) return pathSjis;
  for (size_t i = 0; i < folder.size(); ++i) {
    if (!SameByte(path[i], folder[i])) return pathSjis;
  }
  size_t start = folder.size();
  if (!IsSeparator(folder.back())) {
    if (!IsSeparator(path[start])) return pathSjis;  // "/games/a" is not inside "/games/ab"
  }
  while (start < path.size() && IsSeparator(path[start])) ++start;
  if (start == path.size()) return pathSjis;
  return Utf8ToSjis(path.substr(start));
}

std::string CurrentFolderUtf8() {
  std::error_code ec;
  const std::u8string folder = std::filesystem::current_path(ec).u8string();
  if (ec) return "";
  return std::string(folder.begin(), folder.end());
}
