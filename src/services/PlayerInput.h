#pragma once
// The player's keys, wheel and mouse as the system modes take them: the key map of the story,
// the skip keys (Shift and Control), the page keys, the wheel (back into the log in the story,
// scrolling in a system script, nothing in mode 10), Return and Space on the focused button,
// Escape, and the pointer's path into the input state and the button scans. Beside the key map
// (which wins where a game binds the key) the players' keys of any desktop game: F11 and
// Alt+Enter full screen, F12 a screenshot, Tab skip on or off, V the text read aloud on or off,
// and the arrow keys moving the focus between the buttons of a menu or choice. (Alt+F4 is the window's close
// request, as its close button.) The window
// procedure turns each message into one event, hands it here, then runs the interpreter and
// presents as the outcome says.

#include <cstdint>

class CGameSystem;

enum EPlayerInput : uint8_t {
  PlayerKeyDown,
  PlayerKeyUp,
  PlayerSysKeyDown,  // a key pressed with Alt held
  PlayerWheel,
  PlayerMouseMove,
  PlayerNcMouseMove,  // a move outside the client area (only a clipped drag follows it)
  PlayerLeftDown,
  PlayerLeftUp,
  PlayerRightDown,
  PlayerRightUp,
};

struct SPlayerInput {
  EPlayerInput kind = PlayerKeyDown;
  uint32_t key = 0;  // the virtual-key code
  int x = 0, y = 0;  // client coordinates of the pointer
  int notches = 0;   // wheel notches: positive toward the player
  bool repeat = false;  // a key's auto-repeat
  // The engine waits for input (and no movie plays), and whether the window is busy with a
  // modal question or a mouse message already: a busy window samples the pointer and stops.
  bool accepting = false;
  bool busy = false;
};

struct SPlayerOutcome {
  bool handled = true;         // false: the window's default handling is to have the message
  bool run = false;            // the interpreter runs
  bool present = false;        // then the changed areas are presented
  bool clearFocusAfterRun = false;
  int32_t execAfterRun = 0;    // "exec" once the interpreter has run (0: left alone)
  // A pointer event was sampled and goes on to the input handlers: the window presents what the
  // sampling changed (a release stops skip), then calls DispatchPlayerPointer.
  bool dispatchPointer = false;
  // The players' keys the window carries out: full screen on or off (F11, Alt+Enter) and a
  // screenshot into the save folder (F12).
  bool toggleFullScreen = false;
  bool screenshot = false;
};

SPlayerOutcome HandlePlayerInput(CGameSystem& game, const SPlayerInput& input);
// The second half of a pointer event: the input state and the capture, then the button scans
// and the waits of the system modes.
SPlayerOutcome DispatchPlayerPointer(CGameSystem& game, const SPlayerInput& input);

// The system script of the log view: PageUp and the wheel toward the log in the story.
extern const char kShortLogScript[];  // "scx\S_SHORT_LOG.scx"
