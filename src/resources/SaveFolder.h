#pragma once
// Where the engine writes its files (save files, the system data file, screenshots): the game
// folder when it may write there, as always; otherwise a folder of the player's own,
// $XDG_DATA_HOME/velmora/<game id>/ (~/.local/share when XDG_DATA_HOME is not set), or the folder
// given with --save-dir. With a save folder set, files opened for writing go there and files
// opened for reading are looked for there first, then in the game folder, so saves made before
// the game folder became read-only still load.

#include <string>

struct SSaveFolderChoice {
  std::string folder;  // empty: the game folder (the current directory)
  std::string note;    // what the player is told once on stderr; empty when nothing changed
  std::string error;   // set when a folder was needed and none could be made
};

// The game's id in the fallback folder: the game folder's name and a short hash of its path.
std::string SaveFolderGameId(const std::string& gameDirAbsolute);

// Chooses the folder: saveDir (made when missing) when given, else the game folder when
// gameWritable, else the fallback folder (made when missing): under xdgDataHome or home, or,
// without either (Windows), userFolder, the platform's folder of the game's data (%APPDATA%).
SSaveFolderChoice ChooseSaveFolder(const std::string& gameDirAbsolute, bool gameWritable, const std::string& saveDir,
                                   const char* xdgDataHome, const char* home, const std::string& userFolder = "");
// Whether a file can be made in the folder: one is made and removed again.
bool FolderWritable(const std::string& folder);

// The folder every write goes to from now on; empty for the game folder.
void SetSaveFolder(const std::string& folder);
const std::string& SaveFolder();
// The folder as a path to show or to write a screenshot into (the game folder's absolute path
// when no save folder is set).
std::string SaveFolderPath();

// Tells the player, once a run, in a message box over the game that a save, the settings or a
// screenshot (fileUtf8, in the save folder) could not be written, where, and what helps; the
// terminal line is the caller's. A player who started the game with a double click sees no
// terminal.
void TellPlayerWriteFailed(const std::string& fileUtf8);
// Lets the next failure show its box again (tests).
void ResetWriteFailureBox();

// The disk path of an engine file name as the file layer opens it: for writing, under the save
// folder (its sub-folders made); for reading, the save folder's file when there is one, else the
// game folder's. Absolute names and names without a save folder map as they always do.
std::string MapSavePath(const char* name, bool writing);
