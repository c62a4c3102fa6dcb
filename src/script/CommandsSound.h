#pragma once
// The bridge to the sound subsystem's commands.

class CGameSystem;

// Runs the current command if it is a sound command; true when it was handled.
bool RunSoundCommand(CGameSystem& game);

// SYSTEMBOOT 'sound': the sound system with the master volumes of "mvv", "mvb" and "mvs".
void StartSound();
