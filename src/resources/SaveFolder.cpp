/*
 * Decides where saves go, tests that the place really takes files, and turns engine names into
 * disk paths there. The chosen folder and the told-once flag live in the current game's state.
 * ChooseSaveFolder only returns its decision; path mapping follows it once SetSaveFolder has
 * stored the folder.
 */
#include "resources/SaveFolder.h"

#include <cstdio>
#include <cstdint>
#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ProcessStart.h"
#include "platform/Report.h"
#include "platform/Sjis.h"
#include "resources/GameFiles.h"
#include "resources/PathMap.h"

namespace {

std::string& Folder() { return CurrentGameFiles().saveFolder; }

bool& WriteFailureTold() { return CurrentGameFiles().writeFailureTold; }

bool MakeFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(FsPath(path), error);
  // The error code is ignored because only the outcome counts: the path must now be a directory
  // that takes a file, whether it was just made or already there.
  return QueryPath(path) == PathDirectory && FolderWritable(path);
}

bool IsAbsoluteName(const char* name) { return name[0] == '/' || name[0] == '\\'; }

}  // namespace

std::string SaveFolderGameId(const std::string& gameDir) {
  // FNV-1a over the absolute path: two games of the same folder name stay apart.
  uint32_t hash = 2166136261u;
  // Bytes are read as unsigned so that UTF-8 bytes above 0x7F hash the same whatever the
  // signedness of char. Any change to the hash gives existing games a different folder, away from
  // their saves.
  for (const unsigned char c : gameDir) hash = (hash ^ c) * 16777619u;
  std::string name = DiskPathOf(FsPath(gameDir).filename());
  // A path that ends in a slash, or is just "/", has no last component and so takes the name
  // "game" before the hash.
  if (name.empty() || name == "." || name == "..") name = "game";
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "-%08x", hash);
  return name + suffix;
}

bool FolderWritable(const std::string& folder) {
  // A file is made and removed again: what a save needs, whatever permission bits, attributes or
  // a read-only mount would answer when asked (a folder may say writable and refuse every file).
  // Named as a writer's leftover, so that a run killed in between has it cleared at the next.
  static unsigned counter = 0;
  const std::string base = folder.empty() ? std::string(".") : folder;
  // Only a name that is already taken leads to another try, with the next counter value. Any other
  // failure means the folder refuses files, so it ends the test at once.
  for (int attempt = 0; attempt < 8; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, ".velmora-write-check.%lu-%u.tmp", CurrentProcessNumber(), counter++);
    const std::string probe = base + "/" + name;
    bool taken = false;
    const int fd = CreateNewFile(probe, &taken);
    if (fd >= 0) {
      CloseFile(fd);
      RemoveFile(probe);
      return true;
    }
    if (!taken) return false;
  }
  return false;
}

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
  // An empty folder together with an empty error means that the game folder itself is used.
  if (gameWritable) return c;
  std::string base;
  // Relative values are passed over: XDG_DATA_HOME set to "data" falls through to home, and a
  // relative home to userFolder.
  if (xdgDataHome && xdgDataHome[0] == '/') {
    base = xdgDataHome;
  } else if (home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else if (userFolder.empty()) {
    c.error = "the game folder " + gameDir + " is read-only and there is no home folder for saves; use --save-dir";
    return c;
  }
  // An empty base can only mean that userFolder was given; it is used as it is, without a game id
  // below it.
  const std::string folder = base.empty() ? userFolder : base + "/velmora/" + SaveFolderGameId(gameDir);
  if (!MakeFolder(folder)) {
    c.error = "the game folder " + gameDir + " is read-only and " + folder +
              " cannot be made or written either; use --save-dir";
    return c;
  }
  c.folder = folder;
  c.note = "the game folder " + gameDir + " is read-only; saves go to " + folder;
  return c;
}

void SetSaveFolder(const std::string& folder) { Folder() = folder; }

void TellPlayerWriteFailed(const std::string& fileUtf8) {
  if (WriteFailureTold()) return;
  // Set before the box opens, so that another failure while it is up does not open a second one.
  WriteFailureTold() = true;
  const std::string text = Utf8ToSjis(
      "データを保存できませんでした: " + fileUtf8 + "\n保存先: " + SaveFolderPath() +
      "\n\nこのフォルダーに書き込めないか、\nディスクがいっぱいです。\n"
      "ゲームを書き込めるフォルダーに移すか、\n--save-dir で保存先を指定してください。");
  CReport terminal;
  CReport* report = CurrentGameFiles().report;
  (report ? *report : terminal).Box(text.c_str(), Utf8ToSjis("セーブエラー").c_str(), kMbOk | kMbIconWarning);
}

void ResetWriteFailureBox() { WriteFailureTold() = false; }

const std::string& SaveFolder() { return Folder(); }

std::string SaveFolderPath() {
  if (!Folder().empty()) return Folder();
  return CurrentDirectory();
}

std::string MapSavePath(const char* name, bool writing) {
  const std::string& folder = Folder();
  if (folder.empty() || !name || !name[0] || IsAbsoluteName(name)) return MapPathToDisk(name);
  const std::string inFolder = MapPathToDiskIn(folder, name);
  if (writing) {
    std::error_code error;
    std::filesystem::create_directories(FsPath(inFolder).parent_path(), error);
    return inFolder;
  }
  // Only a regular file counts here. A directory of the same name in the save folder still lets
  // the read fall back to the ordinary mapping.
  if (QueryPath(inFolder) == PathRegularFile) return inFolder;
  return MapPathToDisk(name);
}
