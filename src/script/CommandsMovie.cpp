// MOVIE: a movie over the screen; the script waits until its end runs the interpreter again.

#include "script/CommandsMovie.h"

#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"

namespace {

MovieStarter g_starter = nullptr;

int CommandMovie(CGameSystem& game) {
  // Without a player nothing would ever end the wait.
  if (!g_starter) return kWaitRun;
  g_starter(game.Params().string);
  return kWaitMovie;
}

}  // namespace

void SetMovieStarter(MovieStarter starter) { g_starter = starter; }

void RegisterMovieCommands() { RegisterCommand(kCmdMovie, CommandMovie); }
