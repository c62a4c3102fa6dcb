#pragma once
// Paths the player gives (on the command line, in a drive file) are relative to the folder the
// process was started from, not to the game folder it then enters.

#include <string>

// path itself when it is empty or absolute, else startDir/path.
std::string FromStartFolder(const std::string& path, const std::string& startDir);

// Whether folder holds a game: its main archive or its start script on disk, found as the engine
// finds them (in any case).
bool FolderHoldsGame(const std::string& folder);

// The game folder of a run started without one: the current folder when it holds a game, else
// the program's own folder when that does (a game shipped with the program in it, started from a
// shortcut or from another folder); empty for the current folder. note tells which folder was
// taken when it is not the current one.
std::string DefaultGameFolder(const std::string& currentDir, const std::string& programDir, std::string* note);
