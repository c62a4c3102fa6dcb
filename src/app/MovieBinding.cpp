#include "app/MovieBinding.h"

#include "app/Shell.h"
#include "app/ShellServices.h"
#include "movie/MoviePlayer.h"
#include "platform/Audio.h"
#include "platform/Messages.h"
#include "platform/Timer.h"
#include "script/CommandsMovie.h"
#include "script/GameSystem.h"
#include "sound/SoundSystem.h"

namespace {

CMoviePlayer* g_player = nullptr;

void StartMovie(const char* fileName) {
  DestroyMoviePlayer();  // a second MOVIE replaces the first without resuming the script
  g_player = new CMoviePlayer;
  // A file without playable video is started all the same: it ends at once.
  g_player->Open(fileName);
  g_player->SetNotify(MsgMovieEvent);
  // The sound track plays on the sound system's device; without one the movie is silent.
  CSoundSystem* sound = GetSoundSystem();
  if (sound && sound->IsAvailable()) g_player->SetSoundDevice(GetAudioDevice());
  g_player->Start();
}

bool MoviePlaying() { return g_player && g_player->playing; }

void EndMovie() {
  if (!g_player) return;
  DestroyMoviePlayer();
  // The movie covered the whole window: the game screen comes back in full.
  if (CGameSystem* game = ShellGame()) ShellServices().paintScreen(*game);
}

bool MovieEvents() { return g_player && !g_player->HandleEvents(); }

void MovieTick() {
  if (g_player) g_player->Advance(static_cast<int>(CMMTimer::kPeriodMs));
}

}  // namespace

CMoviePlayer* MainMoviePlayer() { return g_player; }

void DestroyMoviePlayer() {
  if (!g_player) return;
  CMoviePlayer* player = g_player;
  g_player = nullptr;
  player->Close();
  delete player;
}

void InstallMovieServices() {
  SShellServices& s = ShellServices();
  s.moviePlaying = MoviePlaying;
  s.endMovie = EndMovie;
  s.movieEvents = MovieEvents;
  s.movieTick = MovieTick;
  SetMovieStarter(StartMovie);
}
