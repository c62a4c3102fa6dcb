#pragma once
// The backlog as a process-wide service: created by the shell's start of services once the
// engine (with its layers) exists, destroyed at shutdown, and described in the state dump.

#include <string>

class CBacklog;
class CGameSystem;
class CInputState;

// Creates the backlog for the engine (message layer 9, name layer 10, wait icon 12), reads the
// male speakers of the game directory and hands the input state to the system modes.
CBacklog* StartBacklog(CGameSystem* game, CInputState* input);
void StopBacklog();

// The dump's "backlog" value: {"newest": ..., "oldest": ..., "current": ..., "revealing": ...,
// "revealed": ..., "idleTicks": ..., "voicePlaying": ...}, or null without a backlog.
std::string BacklogDumpJson();
