/*
 * Resolves player paths against the start folder and finds the game folder by asking the disk for
 * two known files.
 */
#include "app/StartFolder.h"

#include "app/Shell.h"
#include "platform/FileSystem.h"
#include "platform/ProcessStart.h"
#include "resources/PathMap.h"

std::string FromStartFolder(const std::string& path, const std::string& startDir) {
  if (path.empty() || IsAbsolutePath(path) || startDir.empty()) return path;
  return startDir + "/" + path;
}

bool FolderHoldsGame(const std::string& folder) {
  return QueryPath(MapPathToDiskIn(folder, kMainArchive)) == PathRegularFile ||
         QueryPath(MapPathToDiskIn(folder, kStartScript)) == PathRegularFile;
}

std::string DefaultGameFolder(const std::string& currentDir, const std::string& programDir, std::string* note) {
  // The current folder is tested first, so a game there wins over one beside the program. note is
  // written only when the program's folder is chosen.
  if (FolderHoldsGame(currentDir) || programDir.empty() || programDir == currentDir || !FolderHoldsGame(programDir))
    return {};
  *note = "no game in the current folder " + currentDir + "; playing the game in the program's folder " + programDir;
  return programDir;
}
