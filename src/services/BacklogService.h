#pragma once
// The process's backlog as the headless state dump describes it.

#include <string>

// The dump's "backlog" value: {"newest": ..., "oldest": ..., "current": ..., "revealing": ...,
// "revealed": ..., "idleTicks": ..., "voicePlaying": ...}, or null without a backlog.
std::string BacklogDumpJson();
