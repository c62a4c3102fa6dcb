#pragma once
// The check of a game's scripts for authors (velmora --lint): every script of the game
// directory and of its archives is indexed and parsed without running it.

#include <cstdio>

// Reports, one line each, "FILE:LINE: message" (names in UTF-8): unknown commands; JUMP and
// CALL to labels missing in the named file and to script files that cannot be found; pictures,
// sounds (numbered ones by the channel's naming rule), voices, movies, mask sets and bound
// scripts named literally that the engine would not find where it looks for them; labels
// defined twice in a file; labels past the 64 and commands past the 204800 a file keeps; a '/'
// inside a form or bracket, which starts a new command. Ends with "N scripts, M commands,
// K problems". Returns the exit status: 1 when there is any problem or the folder cannot be
// entered, 2 when it holds no script ("no scripts in DIR"), else 0.
int LintGame(const char* gameDir, std::FILE* out);
