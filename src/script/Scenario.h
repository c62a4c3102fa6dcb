#pragma once
// The executing script: the cleaned text of the current file, its labels and command offsets,
// a call stack of ten files and the parameters of the command parsed last.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/CommandParams.h"

class CWorkMemory;

// One file on the call stack; 120 bytes in the script position record.
struct ScriptFrame {
  static constexpr int kReturnDepth = 8;
  int32_t reserved = 0;       // -1 whenever a file is started in the frame
  char fileName[64] = {};     // the path as the script gave it; empty after a failed load
  int32_t command = 0;        // index of the current command; -1 before the first
  int32_t position = 0;       // text offset of the current command
  int32_t length = 0;         // bytes of script text
  int32_t commandCount = 0;
  int32_t returnStack[kReturnDepth] = {};  // command indexes pushed by label calls
  int32_t returnCount = 0;
};

struct LabelEntry {
  int32_t command = -1;  // the first command after the label; -1 = free entry
  char name[16] = {};
};

class CScenario;
class CReport;

// What the author's tools (--dev) follow of the script: where texts come from, and the moments
// a frame is left for a called file, is returned to, and the whole stack is replaced. Every
// entry may be empty: then the file is looked up as always and nothing is told.
struct SScenarioHooks {
  // The text of a script file (at most limit bytes), null when there is none.
  std::function<std::unique_ptr<uint8_t[]>(const char* path, uint32_t* length, uint32_t limit)> loadText;
  // The current frame is about to be left for a called file; its text is still the current one.
  std::function<void(const CScenario& scenario)> leavingFrame;
  // The frame returned to has its file read and indexed again: the command index to go on
  // from (its stored one when nothing changed); the hook may also correct the frame's return
  // stack of label calls.
  std::function<int32_t(CScenario& scenario, int32_t command)> returnedToFrame;
  // A new main script or a restored position replaced every frame.
  std::function<void(const CScenario& scenario)> stackReplaced;
};

class CScenario {
 public:
  static constexpr int kFrameCount = 10;
  static constexpr int kLabelCount = 64;
  static constexpr int kMaxCommands = 204800;
  static constexpr size_t kFrameRecordSize = 120;
  static constexpr size_t kPositionRecordSize = 4 + kFrameCount * kFrameRecordSize;  // 1204
  static constexpr size_t kMaxPathLength = 63;
  // Offsets into a script are signed 32-bit (the position record keeps them so): a longer
  // script file is refused before it is read.
  static constexpr uint32_t kMaxScriptLength = uint32_t(INT32_MAX);

  CScenario();
  ~CScenario();
  CScenario(const CScenario&) = delete;
  CScenario& operator=(const CScenario&) = delete;

  // Files and frames.
  bool LoadFrameFile(const char* path);
  void IndexScript();
  void AddLabel(const char* name, int32_t command);
  bool LoadMainScript(const char* path);
  // The state LoadMainScript leaves when its file is not there, without its box (the caller
  // has told the player already).
  void StartWithoutScript();
  bool PushFrame();
  bool CallFile(const char* path);
  bool ReturnFromFile();

  // Takes text as if it had been loaded under fileName into the current frame, and indexes it
  // (lint, tests, benchmarks). Returns false for a path longer than 63 bytes.
  bool SetScriptText(const char* fileName, const uint8_t* text, size_t length);

  // Position.
  bool StepCommand(int32_t delta, bool full);
  bool GotoCommand(int32_t index);
  bool JumpToLabel(const char* name);
  bool CallLabel(const char* name);
  bool ReturnFromLabel();
  bool SkipToElse();
  void SkipToEndif();

  // The script position record: frameIndex and the ten frames, 1204 bytes.
  std::unique_ptr<uint8_t[]> SavePosition(uint32_t* outLength) const;
  // Bytes consumed (1204); 0 and nothing changed for a short record or a frameIndex outside
  // 0..9.
  uint32_t RestorePosition(const uint8_t* record, uint32_t length);

  // Parsing (one command into params).
  bool ParseCommand(int32_t offset, bool full);
  void ResetParams() { params.Reset(); }
  // Reads the form whose opening delimiter is at text[0]; values get up to four strings of at
  // most 255 bytes. Returns the bytes consumed (delimiters included), 0 for no delimiter.
  static size_t ReadForm(const uint8_t* text, size_t available, char (*values)[256], int* valueCount);

  // State.
  ScriptFrame& CurrentFrame() { return frames[current]; }
  const ScriptFrame& CurrentFrame() const { return frames[current]; }
  const ScriptFrame& Frame(int i) const { return frames[i]; }
  int32_t FrameIndex() const { return frameIndex; }
  const LabelEntry& Label(int i) const { return labels[i]; }
  int32_t CommandOffset(int32_t i) const { return commandOffsets[i]; }
  const uint8_t* ScriptText() const { return scriptText.get(); }

  // In lint mode, the name of the command parsed last (also when it is unknown).
  const char* LastCommandName() const { return lastName; }

  // The line (counting CRs from 1) of a text offset of the current file.
  int32_t LineOfOffset(int32_t offset) const;

  CWorkMemory* workMemory = nullptr;  // set by the engine; used for $ and brackets
  CReport* report = nullptr;          // set by the engine: its boxes (none: the terminal and the platform's box)
  CommandParams params;
  SScenarioHooks hooks;
  // Lint: an unknown command name only leaves commandId -1 (no fatal error), brackets are not
  // evaluated, and JumpToLabel reports a missing label as false.
  bool lintMode = false;

  // An unknown command or label was met outside lint: its box has been shown, and the engine
  // ends once the interpreter has returned (nothing more runs).
  bool FatalError() const { return fatalError; }
  void ClearFatalError() { fatalError = false; }

  // Lint only, rebuilt by every IndexScript: each label line of the file in file order (also
  // those past the 64 entries), the commands past kMaxCommands, and the text inside the brackets
  // of the command parsed last (empty without brackets).
  struct SLabelLine {
    std::string name;  // as the label form reads it, before the cut to 15 bytes
    int32_t offset = 0;
  };
  std::vector<SLabelLine> labelLines;
  int32_t droppedCommands = 0;
  int32_t firstDroppedOffset = -1;
  std::string lastBracket;

 private:
  void StartFrameFile();
  void ClearFrame();  // the frame of a file that could not be loaded
  void Substitute(char* value) const;
  void FatalUnknownLabel(const char* name);
  void FatalUnknownCommand(const char* name);
  int Box(const char* text, const char* caption, unsigned style);

  std::unique_ptr<uint8_t[]> scriptText;
  ScriptFrame frames[kFrameCount];
  int32_t frameIndex = -1;
  int current = 0;  // the frame that text and labels belong to
  LabelEntry labels[kLabelCount];
  std::unique_ptr<int32_t[]> commandOffsets;
  char lastName[256] = {};
  bool fatalError = false;
};
