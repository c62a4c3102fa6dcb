#pragma once
// Calls from the system modes into subsystems that come with later work: the button scans and
// the choices and the in-memory game snapshots. Until the owner of an entry installs it, the
// entry is empty and the call answers "nothing": no button hit, no snapshot taken.
// PendingServiceHooks() names the empty entries, so a missing piece is visible rather than
// silent.

#include <string>
#include <vector>

class CGameSystem;

struct SServiceHooks {
  // Buttons and bars: the scans of a pointer move, a press, a drag and a click. The click scan
  // returns the clicked layer number, 0 for none.
  void (*hoverScan)(CGameSystem& game, int x, int y) = nullptr;
  void (*pressScan)(CGameSystem& game, int x, int y) = nullptr;
  void (*dragScan)(CGameSystem& game, int x, int y) = nullptr;
  int (*clickScan)(CGameSystem& game, int x, int y) = nullptr;
  // A button layer's pointer-move handler; (-1, -1) leaves it cold.
  void (*buttonMouseMove)(CGameSystem& game, int layer, int x, int y) = nullptr;
  // The player took choice layer 5..8. Without the choices installed, "answer" alone is set.
  void (*takeChoice)(CGameSystem& game, int layer) = nullptr;
  // The in-memory snapshot of a slot (slot 0 before a system script starts).
  void (*takeSnapshot)(CGameSystem& game, int slot) = nullptr;
};

SServiceHooks& ServiceHooks();
// The names of the entries nobody has installed yet.
std::vector<std::string> PendingServiceHooks();
