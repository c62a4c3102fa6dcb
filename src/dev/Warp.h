#pragma once
// Starting a run anywhere (--warp FILE:LINE or FILE#LABEL): once the start script has made the
// game's setup and reaches a wait for the player, a movie or the end of its file, the script goes
// to the given place as if a JUMP had led there (the call stack is discarded, the place is parsed
// as a jump parses it).

#include <string>

class CDevScriptSource;
class CGameSystem;

struct SWarpTarget {
  std::string file;   // Shift-JIS, '\' between folders
  std::string label;  // Shift-JIS, upper case; empty for a line
  int line = 0;
};

// "FILE:LINE" or "FILE#LABEL" (UTF-8, '/' or '\' between folders); false with a message when it
// is neither.
bool ParseWarpTarget(const std::string& text, SWarpTarget& out, std::string& error);

class CWarp {
 public:
  explicit CWarp(const SWarpTarget& target, const std::string& startScript);

  bool Pending() const { return !done; }
  // The start script has come far enough: it waits for the player, plays a movie, has run out of
  // commands or ended, or has left its file.
  bool Due(const CGameSystem& game) const;
  // Finds the place in the file as it is now; false when the file cannot be read or holds no
  // such place (the warp is then over, with its error, and the message says why).
  bool Resolve(CDevScriptSource& source, std::string& message);
  // Goes to the place found (the script's call stack discarded); the message says where.
  void Apply(CGameSystem& game, std::string& message);

  const SWarpTarget& Target() const { return target; }
  std::string TargetText() const;  // UTF-8
  const std::string& Error() const { return error; }
  bool Succeeded() const { return done && error.empty(); }

 private:
  SWarpTarget target;
  std::string startScript;
  bool done = false;
  int32_t command = -1;  // resolved
  std::string error;
};

// The command a line of a file stands for: the command written on that line or whose text runs
// over it; for a line without command text (blank, comment, label), the next command. -1 when
// no command starts at or after the line. text is the file as read; lines count CRs from 1.
int32_t CommandAtLine(const unsigned char* text, unsigned length, int line);
