#pragma once
// The folder of a game's data in the user's own space, where saves can go when the game's
// folder cannot be written (installed read-only): %APPDATA%\velmora\<game id> on Windows,
// $XDG_DATA_HOME/velmora/<game id> (by default ~/.local/share/velmora/<game id>) elsewhere.

#include <string>

// Makes the folder (and its parents) when missing; its path (UTF-8) in out. False when there
// is no user folder or it cannot be made, or the game id is no plain name (empty, ".", "..",
// or holding a separator or a character a file name cannot have).
bool UserDataFolder(const std::string& gameId, std::string* out);

// The folder of the player's own settings for a game (the window's size and place):
// %APPDATA%\velmora\<game id> on Windows, $XDG_CONFIG_HOME/velmora/<game id> (by default
// ~/.config/velmora/<game id>) elsewhere. Made when make is set. False as UserDataFolder is.
bool PlayerSettingsFolder(const std::string& gameId, bool make, std::string* out);

// The same rule for the game id alone.
bool IsPlainGameId(const std::string& gameId);
