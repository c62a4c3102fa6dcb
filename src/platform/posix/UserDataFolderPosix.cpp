#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/UserDataFolder.h"

namespace {

bool MakeFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (::mkdir(path.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The game's folder under the base directory named by the variable, or under home's fallback.
bool FolderUnder(const char* variable, const char* homeFallback, const std::string& gameId, bool make,
                 std::string* out) {
  if (!IsPlainGameId(gameId)) return false;
  std::string base;
  const char* chosen = std::getenv(variable);
  const char* home = std::getenv("HOME");
  // Only an absolute base directory counts, as the base directory rules say.
  if (chosen && chosen[0] == '/') {
    base = chosen;
  } else if (home && home[0] == '/') {
    base = std::string(home) + homeFallback;
  } else {
    return false;
  }
  std::string path = base + "/velmora/" + gameId;
  if (make && !MakeFolders(path)) return false;
  *out = path;
  return true;
}

}  // namespace

bool UserDataFolder(const std::string& gameId, std::string* out) {
  return FolderUnder("XDG_DATA_HOME", "/.local/share", gameId, true, out);
}

bool PlayerSettingsFolder(const std::string& gameId, bool make, std::string* out) {
  return FolderUnder("XDG_CONFIG_HOME", "/.config", gameId, make, out);
}
