#pragma once
// A file of the player's that the engine could not read whole (a save, the system data file)
// is kept as "NAME.damaged" beside it before anything can replace it: one such file, the
// newest, so that the settings, read marks or game it held can still be recovered by hand.

#include <string>

struct SKeptDamagedFile {
  std::string path;     // where the engine name was read from (the disk path)
  std::string keptAs;   // path + ".damaged", when it was kept
  std::string problem;  // why it could not be kept (the system's words), when it was not
};

// Renames the file an engine name reads from (the save folder's first, then the game folder's)
// to NAME.damaged, replacing an older one. False with out.problem set when it stays where it is
// (a read-only folder: nothing written later goes there either).
bool KeepDamagedFile(const char* engineName, SKeptDamagedFile& out);
