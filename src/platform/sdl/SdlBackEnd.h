#pragma once
// The SDL2 back end of the window build: the main window with the logical screen scaled to it
// (letterboxed, aspect kept), input translated to the engine's messages, SDL message boxes.

struct SSdlOptions {
  int scale = 1;            // window size = scale x the client size
  bool startFullScreen = false;
};

// Initialises SDL's video and installs the window and message-box back ends; false (with a
// message on stderr) when SDL cannot start.
bool InstallSdlBackEnd(const SSdlOptions& options);
void ShutdownSdlBackEnd();

// Translation of SDL key codes to virtual-key codes; 0 for keys the engine does not know.
int VirtualKeyFromSdlKey(int sdlKeycode);
