#pragma once
// The SDL2 back end of the window build: the main window with the logical screen scaled to it
// (letterboxed, aspect kept), input translated to the engine's messages, message boxes and the
// audio output. kSdlDriver is its driver table.

#include "platform/Platform.h"

extern const SPlatformDriver kSdlDriver;

// The pieces the driver table is made of.
extern const SWindowBackEnd kSdlWindowBackEnd;   // SdlWindow.cpp
bool StartSdl(const SPlatformOptions& options);  // SDL's video; false (said on stderr) when it cannot start
void StopSdl();
int ShowSdlBox(const SMessageBoxRecord& box);    // SdlMessageBox.cpp

// Translation of SDL key codes to virtual-key codes; 0 for keys the engine does not know.
int VirtualKeyFromSdlKey(int sdlKeycode);
