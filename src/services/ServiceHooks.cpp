/*
 * Holds the one table of hooks the program shares and lists its empty entries by name, in a fixed
 * order, testing each pointer for null.
 */
#include "services/ServiceHooks.h"

SServiceHooks& ServiceHooks() {
  // Built on the first call, so an installer may run at any time.
  static SServiceHooks hooks;
  return hooks;
}

std::vector<std::string> PendingServiceHooks() {
  const SServiceHooks& h = ServiceHooks();
  std::vector<std::string> pending;
  auto note = [&](bool present, const char* name) {
    if (!present) pending.emplace_back(name);
  };
  note(h.hoverScan, "hoverScan (buttons)");
  note(h.pressScan, "pressScan (buttons)");
  note(h.dragScan, "dragScan (buttons)");
  note(h.clickScan, "clickScan (buttons)");
  note(h.buttonMouseMove, "buttonMouseMove (buttons)");
  note(h.takeChoice, "takeChoice (choices)");
  note(h.takeSnapshot, "takeSnapshot (save and load)");
  return pending;
}
