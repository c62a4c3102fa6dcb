#pragma once
// MOVIE plays through whatever the shell installs: the interpreter does not know the player.

// Creates the player for the file and starts it (replacing a playing movie).
using MovieStarter = void (*)(const char* fileName);

// Null: no player exists in this process, MOVIE goes on at once.
void SetMovieStarter(MovieStarter starter);
