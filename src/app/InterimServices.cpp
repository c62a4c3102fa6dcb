// Interim stand-ins for the movie player, until it lands and replaces its entries in
// ShellServices(): no movie ever plays, so the movie procedure passes every message on.

#include "app/ShellServices.h"

namespace {

bool MoviePlaying() { return false; }  // no movie player yet: "no movie"
void EndMovie() {}
bool MovieEvents() { return true; }

}  // namespace

void InstallInterimServices() {
  SShellServices& s = ShellServices();
  s.moviePlaying = MoviePlaying;
  s.endMovie = EndMovie;
  s.movieEvents = MovieEvents;
}
