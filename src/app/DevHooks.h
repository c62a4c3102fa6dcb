#pragma once
// Where the author's tools (--dev) meet the engine's driving loop: each is one call the loop
// makes, and does nothing in a run without --dev.

#include <cstdint>
#include <string>

class CEngine;
struct SShellOptions;

// Makes the engine's tools for a run with --dev (before StartUp); false with the reason said on
// stderr when the options cannot be used (a trace that cannot be written).
bool EnableDevTools(CEngine& engine, const SShellOptions& options);
// The game was just made: the tools follow it from its start script on.
void AttachDevTools(CEngine& engine);

// First in the window procedure: 0 when the tools took the message (their keys, every key while
// the overlay is open), 1 when the engine handles it as always. A timer tick is noted and passed on.
intptr_t DevWindowProc(CEngine& engine, uint32_t id, uintptr_t wParam, intptr_t lParam);
// At a wait (a tick is about to be handled, or the reload key was pressed): the warp when its
// moment has come; the reload of the current script when its file changed.
void DevAtWait(CEngine& engine);
// After the frame is composed, before it is presented: the overlay brought up to date; true when
// it changed, so that the whole picture is to be presented (the overlay is laid over it there).
bool DevAfterCompose(CEngine& engine);
// Typed text while the overlay is open is its line's; false when the tools do not take it.
bool DevTypeText(CEngine& engine, const std::string& utf8);

// The dump's "dev" object, empty without --dev.
std::string DevDumpJson(const CEngine& engine);
// What the window shows (the screen with the overlay over it) as a PNG; false when it cannot be
// written.
bool WriteWindowPicture(const CEngine& engine, const std::string& path);
