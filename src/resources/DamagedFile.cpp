/*
 * Moves a file aside by renaming it and tells the caller the new path or the reason for failure.
 */
#include "resources/DamagedFile.h"

#include <cerrno>

#include "platform/FileSystem.h"
#include "resources/SaveFolder.h"

bool KeepDamagedFile(const char* engineName, SKeptDamagedFile& out) {
  out = SKeptDamagedFile();
  if (!engineName || !engineName[0]) return false;
  out.path = MapSavePath(engineName, false);
  const std::string kept = out.path + ".damaged";
  // Cleared so that an older error is not reported; a failure that leaves it 0 is given as EIO.
  errno = 0;
  if (!ReplaceFileAtomically(out.path, kept)) {
    out.problem = SystemErrorText(errno != 0 ? errno : EIO);
    return false;
  }
  out.keptAs = kept;
  return true;
}
