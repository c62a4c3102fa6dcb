// The alias maps: ALIASINIT ALIASSET ALIASGET. The first target picks the map: absent or 0 the
// path macros, 1 the speaker names, 2 the key bindings; any other does nothing.

#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"
#include "script/StringMap.h"

namespace {

CStringMap* SelectedMap(CGameSystem& game) {
  int32_t target = game.Params().target1;
  return game.maps.ByNumber(target == -1 ? 0 : target);
}

int CommandAliasInit(CGameSystem& game) {
  if (CStringMap* map = SelectedMap(game)) map->ClearMap();
  return kWaitRun;
}

int CommandAliasSet(CGameSystem& game) {
  const CommandParams& p = game.Params();
  if (CStringMap* map = SelectedMap(game)) map->AddEntry(p.string2, p.string, p.number);
  return kWaitRun;
}

int CommandAliasGet(CGameSystem& game) {
  if (CStringMap* map = SelectedMap(game)) game.SetResult(map->GetNumber(game.Params().string2));
  return kWaitRun;
}

}  // namespace

void RegisterAliasCommands(CCommandTable& table) {
  table.Register(kCmdAliasinit, CommandAliasInit);
  table.Register(kCmdAliasset, CommandAliasSet);
  table.Register(kCmdAliasget, CommandAliasGet);
}
