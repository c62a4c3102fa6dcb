#pragma once
// The system data file: the raw image of the system memory, read when a script asks and
// written whenever a system value is stored and at shutdown.

class CGameSystem;

// The name is remembered from the last ReadSystemData; a name longer than 87 bytes is refused
// (nothing remembered, nothing read).
bool ReadSystemData(CGameSystem& game, const char* fileName);
// False when no name is remembered or the write failed.
bool WriteSystemData(const CGameSystem& game);
