// MOVIE: a movie over the screen; the script waits until its end runs the interpreter again.

#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"

namespace {

int CommandMovie(CGameSystem& game) {
  // Without a player nothing would ever end the wait.
  if (!game.services.startMovie) return kWaitRun;
  game.services.startMovie(game.Params().string);
  return kWaitMovie;
}

}  // namespace

void RegisterMovieCommands(CCommandTable& table) { table.Register(kCmdMovie, CommandMovie); }
