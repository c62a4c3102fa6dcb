#include "app/StartFolder.h"

#include "platform/ProcessStart.h"

std::string FromStartFolder(const std::string& path, const std::string& startDir) {
  if (path.empty() || IsAbsolutePath(path) || startDir.empty()) return path;
  return startDir + "/" + path;
}
