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
int ShowSdlBox(const SMessageBoxRecord& box);    // SdlDrawnBox.cpp

// The main window's parts the drawn message box shares (SdlWindow.cpp).
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
bool SdlMainWindowShown();
SDL_Renderer* SdlMainRenderer();
void SdlLogicalSize(int& width, int& height);
// False on an X server without a window manager (SdlWindowManager.cpp).
bool SdlWindowManaged(SDL_Window* window);
// Draws the overlay over the screen at `where` (logical coordinates) from now on; null removes it.
void SdlShowOverlay(SDL_Texture* overlay, const SDL_Rect& where);

// Translation of SDL key codes to virtual-key codes; 0 for keys the engine does not know.
int VirtualKeyFromSdlKey(int sdlKeycode);
