#pragma once
// The name under which a dropped script file is loaded.

#include <string>

// pathSjis as dropped when it fits the 63 bytes of a script name; a longer path that lies inside
// the game folder (gameFolderUtf8, the current directory) becomes the path relative to it, so a
// game installed deep in the player's folders still takes its own scripts. Anything else is
// returned unchanged (and is refused by the script loader as before).
std::string DroppedScriptName(const std::string& pathSjis, const std::string& gameFolderUtf8);

// The current directory in UTF-8, empty when it cannot be found.
std::string CurrentFolderUtf8();
