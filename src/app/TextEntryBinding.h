#pragma once
// The shell's side of the entry box and the name dialog: their lifetime, the keyboard while
// either has it, and what the dump shows of them.

#include <cstdint>
#include <string>

// Created in StartServices, destroyed in StopServices.
void CreateTextEntry();
void DestroyTextEntry();

// Keyboard messages for whichever of the two has the keyboard focus: 0 when it took the
// message, 1 when the main window procedure is to have it.
intptr_t EntryWindowProc(uint32_t id, uintptr_t wParam, intptr_t lParam);

// The dump's view (Shift-JIS texts); after shutdown the state the box ended in.
struct SEntryDumpState {
  bool shown = false;
  std::string text;
  bool dialogOpen = false;
  std::string dialogText;
};
SEntryDumpState EntryDumpState();
