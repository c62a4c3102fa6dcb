#pragma once
// The shell's one movie player: created by MOVIE, destroyed when the movie ends or at shutdown.

class CMoviePlayer;

// The playing movie's player, or null.
CMoviePlayer* MainMoviePlayer();

// Ends the movie: the player is closed and destroyed (nothing when there is none).
void DestroyMoviePlayer();

// Puts the player's entries into ShellServices() and MOVIE's starter in place.
void InstallMovieServices();
