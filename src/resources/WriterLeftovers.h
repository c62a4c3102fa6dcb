#pragma once
// Leftovers of the atomic writer of CDiskFile. A file opened for writing goes to
// "NAME.<pid>-<n>.tmp" beside NAME until it replaces NAME; a process killed in between leaves
// that file behind. Only files of exactly that form whose process is no longer running are
// removed: a running process (this one included) may still be writing its own.

#include <string>
#include <string_view>

// True when entry is "<target>.<pid>-<n>.tmp" as the writer names it (decimal numbers without
// leading zeros, pid above 0); the pid is stored in outPid. A target of "" accepts any
// non-empty name in front.
bool ParseWriterLeftover(std::string_view entry, std::string_view target, long* outPid);

// True while a process with this id exists (it may belong to another user).
bool IsProcessRunning(long pid);

// Removes the leftovers of the one file targetPath from its directory; the number removed.
int RemoveWriterLeftovers(const std::string& targetPath);

// Removes the leftovers of every name in the folder (not below it); the number removed. Run at
// start-up in the game folder.
int RemoveWriterLeftoversIn(const std::string& folder);
