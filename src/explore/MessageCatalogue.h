#pragma once
// Every message line of every script of a game, found without running it: each MES command,
// parsed as the interpreter parses it (a work memory without variables, so "$name" stays
// unresolved), with its file, line, MES number, speaker, voice and text in UTF-8.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SMessageLine {
  std::string file;       // the script's engine name in UTF-8 ("scx\a.scx")
  int32_t line = 0;       // counting from 1
  int32_t command = 0;    // index of the MES command among its file's commands
  int32_t number = -1;    // the MES number; -1 when none is written or it is computed
  std::string numberExpression;  // the bracket's text when the number is computed at run time
  std::string speaker;    // as written, empty when none
  std::string voice;      // the voice file as written, empty when none
  std::string text;       // the body, line breaks as "\n"
};

class CMessageCatalogue {
 public:
  std::vector<std::string> scripts;  // every script read, in name order (UTF-8)
  std::vector<SMessageLine> lines;   // in script order, then command order

  // Adds a line (the builder and tests); keeps the lookup in step.
  void Add(SMessageLine line);
  // The index of the line of that script position (file matched ignoring ASCII case, '/' as
  // '\'), -1 when it is no message line.
  int32_t Find(const std::string& file, int32_t command) const;

 private:
  std::map<std::pair<std::string, int32_t>, int32_t> index;
};

// Reads the game folder's scripts (archives first, then loose files); false with why set when
// the folder cannot be entered or holds no script.
bool BuildMessageCatalogue(const char* gameDir, CMessageCatalogue* out, std::string* why);
