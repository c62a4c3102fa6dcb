#pragma once
// The faults of one script file that stop a game when it reaches them, found without running it:
// a command name that is not in the table (also one that a '/' inside a form or bracket starts),
// and JUMP or CALL to a label that the same file does not define. The author's live reload
// refuses a text that has any of them and keeps the one that runs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CScenario;
class CWorkMemory;

struct SScriptProblem {
  int32_t line = 0;     // counting CRs from 1, as the engine's messages do
  std::string message;  // UTF-8
};

class CScriptCheck {
 public:
  CScriptCheck();
  ~CScriptCheck();
  CScriptCheck(const CScriptCheck&) = delete;
  CScriptCheck& operator=(const CScriptCheck&) = delete;

  // The problems of the text as read from its file (not yet cleaned), in file order.
  std::vector<SScriptProblem> Check(const uint8_t* text, uint32_t length);

 private:
  std::unique_ptr<CWorkMemory> memory;  // empty: $ names stay unresolved
  std::unique_ptr<CScenario> scenario;
};
