#include "script/Dispatcher.h"

#include "script/CommandIds.h"

namespace {

struct STable {
  CommandHandler handlers[kCommandIdCount];
  int registrations[kCommandIdCount];
};

STable gTable;  // zero-initialised before anything runs
bool gFilled = false;

STable& Table() {
  if (!gFilled) {
    gFilled = true;  // first, so that the register calls below see a table in filling
    // The scaffolding goes first: a real handler always replaces it, and an id left in the
    // list by mistake shows as registered twice.
    RegisterScaffoldedCommands();
    RegisterFlowCommands();
    RegisterWaitCommands();
    RegisterSystemCommands();
    RegisterMemoryCommands();
    RegisterSystemMemoryCommands();
    RegisterAliasCommands();
    RegisterResourceCommands();
    RegisterDisplayCommands();
    RegisterSoundCommands();
    RegisterButtonCommands();
    RegisterLayerCommands();
    RegisterTransitionCommands();
    RegisterMessageCommands();
    RegisterBacklogCommands();
    RegisterSaveLoadCommands();
    RegisterMovieCommands();
    RegisterTextEntryCommands();
    RegisterQuietCommands();
  }
  return gTable;
}

}  // namespace

void RegisterCommand(int32_t id, CommandHandler handler) {
  if (id < 0 || id >= kCommandIdCount) return;
  gTable.handlers[id] = handler;
  gTable.registrations[id]++;
}

CommandHandler FindCommandHandler(int32_t id) {
  if (id < 0 || id >= kCommandIdCount) return nullptr;
  return Table().handlers[id];
}

CommandHandler ReplaceCommandHandler(int32_t id, CommandHandler handler) {
  if (id < 0 || id >= kCommandIdCount) return nullptr;
  STable& table = Table();
  CommandHandler old = table.handlers[id];
  table.handlers[id] = handler;
  return old;
}

int CommandRegistrationCount(int32_t id) {
  if (id < 0 || id >= kCommandIdCount) return 0;
  return Table().registrations[id];
}
