#pragma once
// The window procedure of the main window: the movie procedure is consulted first, then the
// main procedure; what neither finishes goes to the default handling.

#include <cstdint>

intptr_t WindowProc(uint32_t id, uintptr_t wParam, intptr_t lParam);

// Returns 0 when it handled the message, 1 when the chain goes on (always 1 while no movie plays).
intptr_t MovieWindowProc(uint32_t id, uintptr_t wParam, intptr_t lParam);
// Returns 0 when it handled the message, 1 when the default handling is to run.
intptr_t MainWindowProc(uint32_t id, uintptr_t wParam, intptr_t lParam);

// True when the engine exists, waits for input and no movie plays.
bool IsAcceptingInput();

