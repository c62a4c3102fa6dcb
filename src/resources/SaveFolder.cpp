#include "resources/SaveFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <filesystem>

#include "resources/PathMap.h"

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

bool MakeFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return std::filesystem::is_directory(path, error) && FolderWritable(path);
}

bool IsAbsoluteName(const char* name) { return name[0] == '/' || name[0] == '\\'; }

}  // namespace

std::string SaveFolderGameId(const std::string& gameDir) {
  // FNV-1a over the absolute path: two games of the same folder name stay apart.
  uint32_t hash = 2166136261u;
  for (const unsigned char c : gameDir) hash = (hash ^ c) * 16777619u;
  std::string name = std::filesystem::path(gameDir).filename().string();
  if (name.empty() || name == "." || name == "..") name = "game";
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "-%08x", hash);
  return name + suffix;
}

bool FolderWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

SSaveFolderChoice ChooseSaveFolder(const std::string& gameDir, bool gameWritable, const std::string& saveDir,
                                   const char* xdgDataHome, const char* home, const std::string& userFolder) {
  SSaveFolderChoice c;
  if (!saveDir.empty()) {
    if (!MakeFolder(saveDir)) {
      c.error = "cannot write into the save folder " + saveDir;
      return c;
    }
    c.folder = saveDir;
    return c;
  }
  if (gameWritable) return c;
  std::string base;
  if (xdgDataHome && xdgDataHome[0] == '/') {
    base = xdgDataHome;
  } else if (home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else if (userFolder.empty()) {
    c.error = "the game folder " + gameDir + " is read-only and there is no home folder for saves; use --save-dir";
    return c;
  }
  const std::string folder = base.empty() ? userFolder : base + "/velmora/" + SaveFolderGameId(gameDir);
  if (!MakeFolder(folder)) {
    c.error = "the game folder " + gameDir + " is read-only and " + folder + " cannot be made; use --save-dir";
    return c;
  }
  c.folder = folder;
  c.note = "the game folder " + gameDir + " is read-only; saves go to " + folder;
  return c;
}

void SetSaveFolder(const std::string& folder) { Folder() = folder; }

const std::string& SaveFolder() { return Folder(); }

std::string SaveFolderPath() {
  if (!Folder().empty()) return Folder();
  char cwd[4096];
  return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".");
}

std::string MapSavePath(const char* name, bool writing) {
  const std::string& folder = Folder();
  if (folder.empty() || !name || !name[0] || IsAbsoluteName(name)) return MapPathToDisk(name);
  const std::string inFolder = MapPathToDisk((folder + "/" + name).c_str());
  if (writing) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(inFolder).parent_path(), error);
    return inFolder;
  }
  struct stat st;
  if (::stat(inFolder.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return inFolder;
  return MapPathToDisk(name);
}
