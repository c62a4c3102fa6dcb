#pragma once
// The player's own settings of the window build, kept per game apart from the game's system
// data file (which belongs to the game's scripts): where the window was and how large, and
// whether it was maximised. A small text file of "name=value" lines in the player's settings
// folder ($XDG_CONFIG_HOME/velmora/<game id>/player.ini, %APPDATA% on Windows); lines it does
// not know are left out, a value out of range is ignored.

#include <string>

#include "platform/Window.h"

struct SPlayerSettings {
  bool placementKnown = false;
  SWindowPlacement placement;
};

// The file for the game folder (absolute); empty when there is no settings folder. With make
// the folder is made.
std::string PlayerSettingsFile(const std::string& gameDirAbsolute, bool make);

// False (nothing set) when the file cannot be read.
bool ReadPlayerSettings(const std::string& path, SPlayerSettings& out);
std::string PlayerSettingsText(const SPlayerSettings& settings);
// Replaces the file in one step; false when it cannot be written.
bool WritePlayerSettings(const std::string& path, const SPlayerSettings& settings);
