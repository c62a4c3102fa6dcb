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

}  // namespace

bool UserDataFolder(const std::string& gameId, std::string* out) {
  if (!IsPlainGameId(gameId)) return false;
  std::string base;
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Only an absolute XDG_DATA_HOME counts, as the base directory rules say.
  if (data && data[0] == '/') {
    base = data;
  } else if (home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    return false;
  }
  std::string path = base + "/velmora/" + gameId;
  if (!MakeFolders(path)) return false;
  *out = path;
  return true;
}
