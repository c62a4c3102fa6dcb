#pragma once
// The SDL2 back end of the window build: the main window with the logical screen scaled to it
// (letterboxed, aspect kept, by the player's filter), input translated to the engine's messages
// (keys, pointer, wheel and game pads), message boxes and the audio output. kSdlDriver is its
// driver table.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

extern const SPlatformDriver kSdlDriver;

// The pieces the driver table is made of.
extern const SWindowBackEnd kSdlWindowBackEnd;   // SdlWindow.cpp
bool StartSdl(const SPlatformOptions& options);  // SDL's video; false (said on stderr) when it cannot start
void StopSdl();
int ShowSdlBox(const SMessageBoxRecord& box);    // SdlDrawnBox.cpp
void PumpSdlEvents();                            // SdlEvents.cpp
void WaitSdlEvents(int timeoutMs);
struct SDL_WindowEvent;
// The main window shown, restored, resized, moved or exposed (also while a box runs its loop).
void HandleMainWindowEvent(const SDL_WindowEvent& e);
void ShowSdlSkipMark(bool on);                   // SdlMarks.cpp
void ShowSdlNotice(const std::string& textUtf8);

// The main window's parts the drawn message box shares (SdlWindow.cpp).
struct SDL_Window;
bool SdlMainWindowShown();
// The picture's size (the engine's logical screen).
void SdlLogicalSize(int& width, int& height);
// Draws pixels (width x height, 0xAARRGGBB) over the picture at (x, y) of the picture from now on;
// null removes them.
void SdlShowOverlay(const std::vector<uint32_t>* pixels, int x, int y, int width, int height);
// A position in the window (as SDL's events give it) to the picture's pixel under it.
void SdlWindowToPicture(int windowX, int windowY, int& pictureX, int& pictureY);
// The window goes back to its place once more after leaving full screen (SdlWindow.cpp).
void PlaceAgainIfDue();
// False on an X server without a window manager (SdlWindowManager.cpp).
bool SdlWindowManaged(SDL_Window* window);

// Translation of SDL key codes to virtual-key codes; 0 for keys the engine does not know.
int VirtualKeyFromSdlKey(int sdlKeycode);
