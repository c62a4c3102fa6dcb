#pragma once
// The keyboard and the pointer while the entry box or the name dialog has them.

#include <cstdint>

class CEngine;

// 0 when the box or the dialog took the message, 1 when the main window procedure is to have it.
intptr_t EntryWindowProc(CEngine& engine, uint32_t id, uintptr_t wParam, intptr_t lParam);
