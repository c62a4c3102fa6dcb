#pragma once
// The bridge to the sound subsystem's commands.

#include "sound/SoundCommands.h"

class CGameSystem;

// The channel variables of the sound commands, kept in the game's work memory and the system memory.
SSoundVariables GameSoundVariables(CGameSystem& game);

// Runs the current command if it is a sound command; true when it was handled.
bool RunSoundCommand(CGameSystem& game);

// SYSTEMBOOT 'sound': the sound system with the master volumes of "mvv", "mvb" and "mvs".
void StartSound();
