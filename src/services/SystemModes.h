#pragma once
// When waits end: on each timer tick and on each input event the window procedure passes on.
// Skip, auto-read and the system scripts (menus written as scripts, run nested inside the story
// with "mode" not 0).

#include <cstdint>

#include "script/SystemMemory.h"  // kSkipFlag

class CGameSystem;

// Event codes written into "exec".
enum : int32_t {
  kExecCancel = 52,  // CMD_CANCEL
  kExecUp = 53,      // CMD_UP
  kExecDown = 54,    // CMD_DOWN
};

// The system script of a right click on a waiting message or choice.
extern const char kShortHideScript[];  // "scx\S_SHORT_HIDE.scx"

// True when the wait is over and the interpreter is to run.
bool OnTimerTick(CGameSystem& game, int elapsedMs);
bool DispatchInputEvent(CGameSystem& game);
bool OnHover(CGameSystem& game);
bool OnPress(CGameSystem& game);
bool OnDrag(CGameSystem& game);
bool OnClick(CGameSystem& game);
bool OnCancel(CGameSystem& game);
bool OnScroll(CGameSystem& game, int n);

void RunSystemScript(CGameSystem& game, const char* file);
void ReturnFromSystemScript(CGameSystem& game);

void SetSkip(CGameSystem& game, bool on);
void SetAutoRead(CGameSystem& game, bool on);
bool IsSkipping(CGameSystem& game);
bool IsAutoRead(CGameSystem& game);

// The backlog's idle ticks (the skip keys set them high) and voice state, for the shell.
void SetBacklogIdleTicks(CGameSystem& game, int ticks);
void SetVoicePlaying(CGameSystem& game, bool playing);

// SYSTEMMODE n: leaves the system script; returns the wait kind.
int SystemModeCommand(CGameSystem& game, int32_t n);
// MESSKIP n: skip on (and auto-read off) for n not 0, off for 0.
void MesSkipCommand(CGameSystem& game, int32_t n);
