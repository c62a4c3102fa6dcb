#pragma once
// The system data file: the raw image of the system memory, read when a script asks and
// written when a system value is stored and at shutdown. The values a run of the interpreter
// stores are written once, when the script waits (or reads the file, or a fatal error ends
// the process), and a file that already holds the memory's image is not written again.

class CGameSystem;

// The name is remembered from the last ReadSystemData; a name longer than 87 bytes is refused
// (nothing remembered, nothing read). A write still owed to the file named before comes first.
bool ReadSystemData(CGameSystem& game, const char* fileName);
// False when no name is remembered or the write failed; true without writing when the file
// is there and already holds the image.
bool WriteSystemData(CGameSystem& game);
// A SYSSET: the file is owed a write.
void MarkSystemDataChanged(CGameSystem& game);
// Writes what is owed, if anything.
void FlushSystemData(CGameSystem& game);
