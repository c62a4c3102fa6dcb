#pragma once
// Paths the player gives (on the command line, in a drive file) are relative to the folder the
// process was started from, not to the game folder it then enters.

#include <string>

// path itself when it is empty or absolute, else startDir/path.
std::string FromStartFolder(const std::string& path, const std::string& startDir);
