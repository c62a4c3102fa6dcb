#pragma once
// The one way into a running game: a front end delivers one input event or one timer tick, and
// asks whether a present is due. The step owns the order of what happens on each (the key map,
// skip and auto-read, the pointer's sampling and dispatch, running the interpreter); what lies
// outside the game (the window's full screen, a screenshot, the quit question, a movie, the
// interpreter's own wrapping) is asked of the host. The window run, the headless run, the
// explorer and the tests all drive their games through it, so a click is the same click
// everywhere.

#include "services/PlayerInput.h"

class CGameSystem;

// What the step needs from whoever drives it. Every entry has a default that fits a driver
// without a window.
class CStepHost {
 public:
  virtual ~CStepHost() = default;
  // Runs the game's interpreter (the engine finishes a shutdown confirmed meanwhile); false
  // when the game has ended with it and is gone.
  virtual bool RunInterpreter(CGameSystem& game) = 0;
  // The layers' changed areas into the screen surface, not yet shown: a system script that the
  // dispatch starts keeps a thumbnail of the screen as the release left it.
  virtual void ComposeScreen(CGameSystem&) {}
  // The players' keys that need the window or the save folder (F11 / Alt+Enter, F12).
  virtual void ToggleFullScreen() {}
  virtual void SaveScreenshot() {}
  // A modal question is open: the pointer is sampled, nothing more, and ticks wait.
  virtual bool ModalOpen() const { return false; }
  // A movie plays: it has the input and the game gets no ticks.
  virtual bool MoviePlaying() const { return false; }
};

class CGameStep {
 public:
  explicit CGameStep(CStepHost& stepHost) : host(stepHost) {}
  CGameStep(const CGameStep&) = delete;
  CGameStep& operator=(const CGameStep&) = delete;

  // One event of the player's keys, wheel or mouse. False when the game did not take it (the
  // window's default handling is to have it). The game may be gone afterwards: GameEnded says.
  bool DeliverInput(CGameSystem& game, SPlayerInput e);
  // One timer tick: the sound fades, then, unless a question is open or a movie plays, the
  // layers and the wait; the interpreter runs when the wait is over. False when the tick was
  // not taken (it stays pending).
  bool DeliverTick(CGameSystem& game, int elapsedMs);
  // The interpreter on its own (the window's first run, a dropped script, a movie's end).
  void Run(CGameSystem& game);
  // A click at a point as a player makes it: a move there, a press and a release.
  void Click(CGameSystem& game, int x, int y);
  // The last run of the interpreter ended the game (its owner destroyed it).
  bool GameEnded() const { return gameEnded; }

  // The engine waits for the player (and no movie plays).
  bool IsAcceptingInput(const CGameSystem& game) const;

  // Whether the screen may have changed since the last present; the driver presents, then
  // says so.
  bool PresentDue() const { return presentDue; }
  void Presented() { presentDue = false; }

  // A mouse event is being handled: another one (a message box pumps events) is sampled only.
  bool mouseBusy = false;

 private:
  CStepHost& host;
  bool RunInterpreter(CGameSystem& game);

  bool presentDue = false;
  bool gameEnded = false;
};
