// The registration list: every command file of the engine puts its handlers into the one table.
#include "app/Commands.h"

#include "script/Dispatcher.h"
#include "services/Commands.h"

void RegisterEngineCommands(CCommandTable& table) {
  RegisterFlowCommands(table);
  RegisterWaitCommands(table);
  RegisterSystemCommands(table);
  RegisterMemoryCommands(table);
  RegisterSystemMemoryCommands(table);
  RegisterAliasCommands(table);
  RegisterResourceCommands(table);
  RegisterDisplayCommands(table);
  RegisterSoundCommands(table);
  RegisterButtonCommands(table);
  RegisterLayerCommands(table);
  RegisterTransitionCommands(table);
  RegisterMessageCommands(table);
  RegisterBacklogCommands(table);
  RegisterSaveLoadCommands(table);
  RegisterMovieCommands(table);
  RegisterTextEntryCommands(table);
  RegisterQuietCommands(table);
}
