#pragma once
// The window procedure of the main window: the movie procedure is consulted first, then the
// entry box's, then the main procedure; what none finishes goes to the default handling. Each
// turns a message into one input event or tick of the engine's game step.

#include <cstdint>

class CEngine;

// The procedure the platform calls: the running engine's.
intptr_t WindowProc(uint32_t id, uintptr_t wParam, intptr_t lParam);

// Returns 0 when it handled the message, 1 when the chain goes on (always 1 while no movie plays).
intptr_t MovieWindowProc(CEngine& engine, uint32_t id, uintptr_t wParam, intptr_t lParam);
// Returns 0 when it handled the message, 1 when the default handling is to run.
intptr_t MainWindowProc(CEngine& engine, uint32_t id, uintptr_t wParam, intptr_t lParam);

// True when the engine has a game that waits for input and no movie plays.
bool IsAcceptingInput(const CEngine& engine);
