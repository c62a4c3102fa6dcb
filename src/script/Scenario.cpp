/*
 * Loads script files into a stack of frames, cleans and indexes their text, and moves a current
 * command through it. Only the current frame's text, labels and command offsets are in memory: a
 * call replaces them, and returning or restoring a position reads the file again by its stored
 * name. IndexScript has to run on a new text before any step or jump. StepCommand and GotoCommand
 * set the frame's position and let ParseCommand fill params; label jumps land one command early,
 * so that a step of +1 reaches the target.
 */
#include "script/Scenario.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Report.h"
#include "resources/FileLookup.h"
#include "script/ByteFields.h"
#include "script/CharClass.h"
#include "script/CommandIds.h"
#include "script/Texts.h"
#include "script/VariableStore.h"

namespace {

void CopyName(char* out, size_t size, const char* in) { CopyField(out, size, in); }

}  // namespace

CScenario::CScenario() : commandOffsets(new int32_t[kMaxCommands]()) {}

CScenario::~CScenario() = default;

// Replaces the text, labels and offsets but leaves the frame's command index and return stack, so
// callers choose between StartFrameFile for a fresh start and GotoCommand for resuming. On failure
// the frame is emptied and a box shown.
bool CScenario::LoadFrameFile(const char* pathIn) {
  // The path may be this frame's own fileName: keep a copy before the frame changes.
  std::string path = pathIn ? pathIn : "";
  ScriptFrame& frame = CurrentFrame();
  scriptText.reset();
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> text;
  // A path that does not fit the frame's 63-byte name is refused like a missing file.
  if (!path.empty() && path.size() <= kMaxPathLength) {
    text = hooks.loadText ? hooks.loadText(path.c_str(), &length, kMaxScriptLength)
                          : LoadFile(path.c_str(), &length, kMaxScriptLength);
  }
  if (!text || length > uint32_t(INT32_MAX)) {
    ClearFrame();
    Box(path.c_str(), kTextLoadFailed, kMbIconInformation);
    return false;
  }
  CopyName(frame.fileName, sizeof(frame.fileName), path.c_str());
  frame.length = int32_t(length);
  scriptText = std::move(text);
  IndexScript();
  return true;
}

void CScenario::ClearFrame() {
  ScriptFrame& frame = CurrentFrame();
  scriptText.reset();
  frame.fileName[0] = 0;
  frame.length = 0;
  frame.commandCount = 0;
  for (LabelEntry& label : labels) label = LabelEntry();
  ResetParams();
}

bool CScenario::SetScriptText(const char* fileName, const uint8_t* text, size_t length) {
  if (!fileName || std::strlen(fileName) > kMaxPathLength || length > size_t(INT32_MAX)) return false;
  if (frameIndex < 0) frameIndex = 0;
  ScriptFrame& frame = CurrentFrame();
  // At least one byte is allocated, so an empty script still has a text. The old text is freed
  // here, before the copy: text must not point into it.
  scriptText.reset(new uint8_t[length ? length : 1]);
  if (length) std::memcpy(scriptText.get(), text, length);
  CopyName(frame.fileName, sizeof(frame.fileName), fileName);
  frame.length = int32_t(length);
  IndexScript();
  StartFrameFile();
  GotoCommand(-1);
  return true;
}

// Overwrites blanks, comments and labels with zeros in one pass; as nothing moves, offsets match
// the file as read. A second run over the same text would find no labels, since the first erased
// them.
void CScenario::IndexScript() {
  ScriptFrame& frame = CurrentFrame();
  frame.commandCount = 0;
  for (LabelEntry& label : labels) label = LabelEntry();
  uint8_t* text = scriptText.get();
  const int32_t length = text ? frame.length : 0;
  int32_t count = 0;
  bool erasing = false;
  labelLines.clear();
  droppedCommands = 0;
  firstDroppedOffset = -1;
  for (int32_t p = 0; p < length; p++) {
    uint8_t b = text[p];
    uint8_t c = CharClass[b];
    if (c == kClassLineEnd) {
      erasing = false;
    } else if (erasing) {
      text[p] = 0;
    } else if (c == kClassLead) {
      p++;  // the trail byte belongs to the character, whatever its value
    } else if (c == kClassBlank) {
      text[p] = 0;
    } else if (c == kClassComment) {
      text[p] = 0;
      erasing = true;
    } else if (c == kClassLabel) {
      char values[4][256];
      int valueCount = 0;
      ReadForm(text + p, size_t(length - p), values, &valueCount);
      // count is the index of the next command: a label after two commands gets 2, a jump goes to
      // 1, and a step of +1 then reaches 2.
      AddLabel(values[0], count);
      if (lintMode) labelLines.push_back({values[0], p});
      // The name is erased with the rest of its line, or it would end up in the body of the
      // command before it.
      text[p] = 0;
      erasing = true;
    } else if (c == kClassCommand) {
      // Commands beyond the limit stay in the text but are never executed.
      if (count < kMaxCommands) {
        commandOffsets[count++] = p;
      } else if (lintMode && droppedCommands++ == 0) {
        firstDroppedOffset = p;
      }
    }
  }
  frame.commandCount = count;
  frame.position = length;
  ResetParams();
}

// Takes the first free entry; once all 64 are used the label is dropped. Of two equal names the
// earlier one wins, because JumpToLabel searches in the same order.
void CScenario::AddLabel(const char* name, int32_t command) {
  for (LabelEntry& label : labels) {
    if (label.command != -1) continue;
    label.command = command;
    CopyName(label.name, sizeof(label.name), name);
    return;
  }
}

void CScenario::StartFrameFile() {
  ScriptFrame& frame = CurrentFrame();
  frame.reserved = -1;
  frame.command = -1;
  frame.returnCount = 0;
}

bool CScenario::LoadMainScript(const char* path) {
  if (!path || !path[0]) return false;
  frameIndex = 0;
  current = 0;
  if (hooks.stackReplaced) hooks.stackReplaced(*this);
  if (LoadFrameFile(path)) StartFrameFile();
  GotoCommand(-1);
  return true;
}

void CScenario::StartWithoutScript() {
  frameIndex = 0;
  current = 0;
  ClearFrame();
  GotoCommand(-1);
}

// The hook runs before the index moves, so it still sees the caller. Afterwards the caller's text
// is still loaded under the new frame, and LoadFrameFile has to follow.
bool CScenario::PushFrame() {
  if (frameIndex >= kFrameCount - 1) return false;
  if (hooks.leavingFrame) hooks.leavingFrame(*this);
  frameIndex++;
  current = frameIndex;
  ScriptFrame& frame = CurrentFrame();
  frame.fileName[0] = 0;
  frame.command = -1;
  frame.reserved = -1;
  frame.returnCount = 0;
  return true;
}

bool CScenario::CallFile(const char* path) {
  if (!path || !path[0]) return false;
  PushFrame();  // with a full stack the file replaces the current one
  if (LoadFrameFile(path)) StartFrameFile();
  GotoCommand(-1);
  return true;
}

// Reads the caller's file again and makes the calling command current, so that a step of +1 goes
// on behind it. With no caller left, or its file unreadable, frameIndex becomes -1 and the result
// is false.
bool CScenario::ReturnFromFile() {
  if (frameIndex > 0) {
    frameIndex--;
    current = frameIndex;
    ScriptFrame& frame = CurrentFrame();
    int32_t command = frame.command;
    if (LoadFrameFile(frame.fileName)) {
      if (hooks.returnedToFrame) command = hooks.returnedToFrame(*this, command);
      return GotoCommand(command);
    }
  }
  frameIndex = -1;
  return false;
}

bool CScenario::StepCommand(int32_t delta, bool full) {
  ScriptFrame& frame = CurrentFrame();
  // Summed in 64 bits so that a large delta cannot overflow. A refused step leaves command
  // unchanged: with 5 commands and the index at 4, +1 gives 5 and fails, and the index stays 4.
  int64_t n = int64_t(frame.command) + delta;
  if (n < 0 || n >= frame.commandCount) {
    ResetParams();
    return false;
  }
  frame.command = int32_t(n);
  frame.position = commandOffsets[n];
  return ParseCommand(frame.position, full);
}

bool CScenario::GotoCommand(int32_t k) {
  ScriptFrame& frame = CurrentFrame();
  frame.command = k;
  if (k < 0) {
    frame.position = commandOffsets[0];
    return true;
  }
  // A restored or popped index past the file's commands parses nothing; the next step ends
  // the file.
  if (k >= frame.commandCount) {
    ResetParams();
    return false;
  }
  frame.position = commandOffsets[k];
  return ParseCommand(frame.position, true);
}

bool CScenario::JumpToLabel(const char* name) {
  // Names are stored cut to 15 bytes; a reference is compared the same way.
  char key[16];
  // Copying the name first matters when it points into params, which GotoCommand resets.
  CopyName(key, sizeof(key), name);
  for (const LabelEntry& label : labels) {
    if (label.command != -1 && std::strcmp(label.name, key) == 0) return GotoCommand(label.command - 1);
  }
  if (lintMode) return false;
  FatalUnknownLabel(name ? name : "");
  return false;
}

bool CScenario::CallLabel(const char* name) {
  ScriptFrame& frame = CurrentFrame();
  // A ninth nested label call would overrun the return stack: it is refused.
  if (frame.returnCount >= ScriptFrame::kReturnDepth) return false;
  // Read before the jump changes it, and pushed only once the jump has succeeded. A call at 7 to a
  // label at 20 leaves command 19 and pushes 7; ReturnFromLabel goes back to 7, and the next step
  // reaches 8.
  int32_t remembered = frame.command;
  if (!JumpToLabel(name)) return false;
  ScriptFrame& after = CurrentFrame();
  after.returnStack[after.returnCount++] = remembered;
  return true;
}

bool CScenario::ReturnFromLabel() {
  ScriptFrame& frame = CurrentFrame();
  if (frame.returnCount <= 0) return false;
  frame.returnCount--;
  GotoCommand(frame.returnStack[frame.returnCount]);
  return true;
}

void CScenario::SkipToEndif() {
  // One IF is already open when this is called, hence 1. The matching ENDIF is left as the current
  // command; a failed step ends the search too.
  int depth = 1;
  while (depth > 0) {
    if (!StepCommand(+1, false)) return;
    if (params.commandId == kCmdIf)
      depth++;
    else if (params.commandId == kCmdEndif)
      depth--;
  }
}

// A nested IF is passed whole by SkipToEndif, so in IF, IF, ELSE, ENDIF, ELSE a search from the
// first IF stops at the last ELSE. False means that ENDIF was met or a step failed.
bool CScenario::SkipToElse() {
  for (;;) {
    if (!StepCommand(+1, false)) return false;
    if (params.commandId == kCmdIf)
      SkipToEndif();
    else if (params.commandId == kCmdElse)
      return true;
    else if (params.commandId == kCmdEndif)
      return false;
  }
}

std::unique_ptr<uint8_t[]> CScenario::SavePosition(uint32_t* outLength) const {
  std::unique_ptr<uint8_t[]> record(new uint8_t[kPositionRecordSize]());
  uint8_t* out = record.get();
  PutInt32(out, frameIndex);
  for (int i = 0; i < kFrameCount; i++) {
    const ScriptFrame& frame = frames[i];
    // Frame 2 starts at 4 + 2 * 120 = 244, and its returnCount lies at 244 + 116 = 360.
    uint8_t* f = out + 4 + i * kFrameRecordSize;
    PutInt32(f + 0, frame.reserved);
    std::memcpy(f + 4, frame.fileName, 64);
    PutInt32(f + 68, frame.command);
    PutInt32(f + 72, frame.position);
    PutInt32(f + 76, frame.length);
    PutInt32(f + 80, frame.commandCount);
    for (int r = 0; r < ScriptFrame::kReturnDepth; r++) PutInt32(f + 84 + 4 * r, frame.returnStack[r]);
    PutInt32(f + 116, frame.returnCount);
  }
  if (outLength) *outLength = uint32_t(kPositionRecordSize);
  return record;
}

// Only the current frame's file is loaded; those below are read when they are returned to. The
// full size is returned even if that file cannot be loaded, as the record was still consumed.
uint32_t CScenario::RestorePosition(const uint8_t* record, uint32_t length) {
  if (!record || length < kPositionRecordSize) return 0;
  int32_t index = GetInt32(record);
  if (index < 0 || index >= kFrameCount) return 0;
  frameIndex = index;
  for (int i = 0; i < kFrameCount; i++) {
    ScriptFrame& frame = frames[i];
    const uint8_t* f = record + 4 + i * kFrameRecordSize;
    frame.reserved = GetInt32(f + 0);
    std::memcpy(frame.fileName, f + 4, 64);
    frame.fileName[63] = 0;
    frame.command = GetInt32(f + 68);
    frame.position = GetInt32(f + 72);
    frame.length = GetInt32(f + 76);
    frame.commandCount = GetInt32(f + 80);
    for (int r = 0; r < ScriptFrame::kReturnDepth; r++) frame.returnStack[r] = GetInt32(f + 84 + 4 * r);
    // The return stack holds eight entries whatever the record claims.
    int32_t count = GetInt32(f + 116);
    frame.returnCount = count < 0 ? 0 : count > ScriptFrame::kReturnDepth ? ScriptFrame::kReturnDepth : count;
  }
  current = frameIndex;
  if (hooks.stackReplaced) hooks.stackReplaced(*this);
  ScriptFrame& frame = CurrentFrame();
  int32_t command = frame.command;
  if (LoadFrameFile(frame.fileName)) GotoCommand(command);
  return uint32_t(kPositionRecordSize);
}

int32_t CScenario::LineOfOffset(int32_t offset) const {
  const uint8_t* text = scriptText.get();
  int32_t line = 1;
  for (int32_t i = 0; text && i < offset && i < CurrentFrame().length; i++)
    if (text[i] == 0x0D) line++;
  return line;
}

void CScenario::FatalUnknownLabel(const char* name) {
  char text[512];
  std::snprintf(text, sizeof(text), kTextUnknownLabelFormat, CurrentFrame().fileName, name);
  Box(text, kTextUnknownLabel, kMbIconInformation);
  fatalError = true;
}

void CScenario::FatalUnknownCommand(const char* name) {
  char text[512];
  std::snprintf(text, sizeof(text), kTextUnknownCommandFormat, CurrentFrame().fileName, name);
  Box(text, kTextUnknownCommand, kMbIconInformation);
  fatalError = true;
}

int CScenario::Box(const char* text, const char* caption, unsigned style) {
  CReport terminal;
  return (report ? *report : terminal).Box(text, caption, style);
}
