#pragma once
// The check of a game's scripts for authors (velmora --lint): every script of the game
// directory and of its archives is indexed and parsed without running it.

#include <cstdio>

// Reports unknown commands, JUMP and CALL to labels missing in the named file, and script
// files named by JUMP or CALL that cannot be found, one line each, "FILE:LINE: message"
// (names in UTF-8). Returns the exit status: 1 when there is any problem, else 0.
int LintGame(const char* gameDir, std::FILE* out);
