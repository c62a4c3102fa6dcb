#pragma once
// The sound system as the shell owns it: SYSTEMBOOT 'sound' creates it, the sound commands of
// scripts reach it, every tick advances its fades, the shutdown destroys it.

#include <cstdint>

// Installs the interpreter's sound hooks and the shell's sound services.
void InstallSoundBinding();
// The channel a MsgSoundState names (-1 for none).
int SoundStateChannel(uintptr_t wParam);
