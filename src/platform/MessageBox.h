#pragma once
// Message boxes of the engine. Texts and captions are Shift-JIS, as the engine holds them;
// the back end converts them for display. Style values and results keep the numbers the
// engine's callers were written against.

#include <functional>
#include <string>
#include <vector>

enum : unsigned {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbRetryCancel = 0x5,
  kMbButtonMask = 0xF,

  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
  kMbIconMask = 0xF0,
};

enum : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdRetry = 4,
  kIdYes = 6,
  kIdNo = 7,
};

struct SMessageBoxRecord {
  std::string caption;  // Shift-JIS
  std::string text;     // Shift-JIS
  unsigned style = 0;
  int answer = 0;
  // In the history: 0 for a box of its own; K when this entry and the one before it are the
  // first and the last of K (3 or more) identical boxes in a row, the copies between left out.
  long long repeated = 0;
};

// A back end that shows a box and returns the button pressed.
using MessageBoxBackEnd = std::function<int(const SMessageBoxRecord& box)>;

// Shows a box (text and caption in Shift-JIS; null counts as empty) and returns the button.
// Every box is printed to stderr with its answer; without a back end it is answered by default
// (DefaultAnswer).
// Every box is recorded in the history, with the answer that ended it. A box shown again and
// again (the same caption, text, buttons and answer in a row, a script looping over a missing
// file) is kept as its first and its last copy with their count, and after its second copy it is
// printed only at the 10th, the 100th, the 1000th... copy, with the count.
int ShowMessageBox(const char* text, const char* caption, unsigned style);

// OK for an OK box and for an OK/Cancel box, Cancel for a Retry/Cancel box.
int DefaultAnswer(unsigned style);

void SetMessageBoxBackEnd(MessageBoxBackEnd backEnd);  // an empty function restores the default

// Answers queued here are used, in order, before the back end is asked (headless "answer").
void QueueMessageBoxAnswer(int answer);
void ClearMessageBoxAnswers();

const std::vector<SMessageBoxRecord>& MessageBoxHistory();
void ClearMessageBoxHistory();

// "OK", "OKCANCEL", "RETRYCANCEL" and "OK", "CANCEL", "RETRY", "YES", "NO" for dumps and logs.
const char* MessageBoxButtonsName(unsigned style);
const char* MessageBoxAnswerName(int answer);
