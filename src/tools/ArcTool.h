#pragma once
// The commands of velmora-arc. Each returns the process exit code: 0 done, 1 failed.

#include <string>
#include <vector>

#include "resources/Archive.h"

int ListArchive(const char* arcPath);
int ExtractArchive(const char* arcPath, const char* directory);
// follow: symbolic links out of the folder are packed as the files they name.
int PackDirectory(const char* directory, bool follow);
int VerifyArchive(const char* arcPath);
int DiffArchive(const char* arcPath, const char* directory);

// Shared helpers.
bool OpenArchiveOrReport(CArcFile& archive, const char* arcPath);
// UTF-8 where the Shift-JIS converts, control characters escaped (EscapeForTerminal).
std::string EntryNameForDisplay(const char* name);
// Control characters (C0, DEL, C1) shown as \xNN, so that a name cannot move the cursor, change
// colours or break a listing's lines and tabs. Backslashes stay as they are: they separate the
// folders of entry names.
std::string EscapeForTerminal(const std::string& utf8);
const char* EntryStateText(EArcEntryState state);
// The disk components (UTF-8 where they convert) of an entry name below a folder, or the reason
// it is refused: absolute names and ".." components never leave the folder.
const char* EntryDiskComponents(const char* name, std::vector<std::string>* out);
