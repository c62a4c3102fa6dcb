#pragma once
// The platform: the operating system's services the engine relies on, as one driver table that
// each back end fills (SDL for a real window and sound, headless for tests and authors' runs).
// The application picks a driver from its short list at start-up and starts it; the engine then
// uses the platform's free functions (Window.h, MessageBox.h, Audio.h, Timer.h, Instance.h),
// which reach what the driver installed.

#include "platform/Clock.h"
#include "platform/Instance.h"
#include "platform/MessageBox.h"
#include "platform/PictureScaler.h"
#include "platform/Speech.h"
#include "platform/Window.h"

struct SPlatformOptions {
  int scale = 0;                // window size = scale x the client size; 0: from the desktop's DPI
  SDateTime startTime;          // the virtual clock's start (headless)
  EScaleFilter filter = ScaleSharp;  // how the picture is scaled to the window
  // Where the player left the window last time (a scale asked for wins over its size).
  bool placementKnown = false;
  SWindowPlacement placement;
};

struct SPlatformDriver {
  const char* name;  // "sdl", "headless"
  // Starts the window system, the clock and the timer source; false (said on stderr) when the
  // back end cannot run here. Stop undoes it.
  bool (*start)(const SPlatformOptions& options);
  void (*stop)();
  // The main window: creation, presentation, its events (keys, pointer, wheel, typed text,
  // dropped files, close requests) pumped into the engine queue, capture and cursor.
  const SWindowBackEnd* window;
  // Shows a message box and returns the button pressed; null: the box is printed to stderr and
  // answered from the answer queue or by default.
  int (*messageBox)(const SMessageBoxRecord& box);
  // The audio output that pulls the mixer (GetAudioDevice() is its device while it is open);
  // false when there is none and the game plays silently. Null: the run drives its own output.
  bool (*openAudio)();
  void (*closeAudio)();
  // The timer source: true when the engine's timer is advanced by hand from the virtual clock.
  bool manualTimer;
  // The single-instance lock; null when the back end takes none.
  EInstanceResult (*acquireInstance)(const char* name);
  // The speech service that reads the text aloud when the player asks; null: none (what would
  // be said is only recorded).
  const SSpeechBackEnd* speech = nullptr;
};

// Installs the driver's window, message boxes and timer source, then starts it; false when it
// cannot start (nothing stays installed).
bool StartPlatform(const SPlatformDriver& driver, const SPlatformOptions& options);
// Closes the audio output, stops the driver and puts the built-in stand-ins back.
void StopPlatform();
