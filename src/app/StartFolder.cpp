#include "app/StartFolder.h"

std::string FromStartFolder(const std::string& path, const std::string& startDir) {
  if (path.empty() || path[0] == '/' || startDir.empty()) return path;
  return startDir + "/" + path;
}
