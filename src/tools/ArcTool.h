#pragma once
// The commands of velmora-arc. Each returns the process exit code: 0 done, 1 failed.

#include <string>
#include <vector>

#include "resources/Archive.h"

int ListArchive(const char* arcPath);
int ExtractArchive(const char* arcPath, const char* directory);
int PackDirectory(const char* directory);
int VerifyArchive(const char* arcPath);
int DiffArchive(const char* arcPath, const char* directory);

// Shared helpers.
bool OpenArchiveOrReport(CArcFile& archive, const char* arcPath);
std::string EntryNameForDisplay(const char* name);  // UTF-8 where the Shift-JIS converts
const char* EntryStateText(EArcEntryState state);
// The disk components (UTF-8 where they convert) of an entry name below a folder, or the reason
// it is refused: absolute names and ".." components never leave the folder.
const char* EntryDiskComponents(const char* name, std::vector<std::string>* out);
