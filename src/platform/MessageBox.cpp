/*
 * Answers a message box from the queued answers first, then the back end, then a default, and
 * records the result in a history and on stderr. The queue, back end, history and run count are
 * shared state of the current platform, guarded by one lock. ShowMessageBox takes that lock twice,
 * once to choose where the answer comes from and once to record it, and leaves it free while the
 * back end runs.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#include "platform/PlatformState.h"
#include "platform/Sjis.h"

namespace {

using SMessageBoxState = CPlatform::SMessageBoxState;

// The repeated field is not compared: the last history entry may carry a count while a new box
// still has 0, and a difference there would end the run.
bool SameBox(const SMessageBoxRecord& a, const SMessageBoxRecord& b) {
  return a.style == b.style && a.answer == b.answer && a.caption == b.caption && a.text == b.text;
}

// Strips trailing zeros: 1000 ends at 1 and passes, 120 ends at 12 and does not.
bool IsPowerOfTen(long long n) {
  while (n >= 10 && n % 10 == 0) n /= 10;
  return n == 1;
}

SMessageBoxState& State() { return CurrentPlatform().boxes; }

}  // namespace

int DefaultAnswer(unsigned style) {
  switch (style & kMbButtonMask) {
    // With nobody there to answer, Retry would keep a caller that loops on it going forever.
    case kMbRetryCancel:
      return kIdCancel;
    default:
      return kIdOk;
  }
}

int ShowMessageBox(const char* text, const char* caption, unsigned style) {
  SMessageBoxRecord box;
  box.text = text ? text : "";
  box.caption = caption ? caption : "";
  box.style = style;

  SMessageBoxState& state = State();
  MessageBoxBackEnd backEnd;
  bool answered = false;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.answers.empty()) {
      box.answer = state.answers.front();
      state.answers.pop_front();
      answered = true;
    }
    // A copy taken under the lock lets the box be shown without it: the back end may wait long for
    // the player, and may itself queue answers without a deadlock.
    backEnd = state.backEnd;
  }
  if (!answered) {
    if (backEnd) {
      box.answer = backEnd(box);
    } else {
      box.answer = DefaultAnswer(style);
    }
  }
  std::lock_guard<std::mutex> guard(state.lock);
  std::vector<SMessageBoxRecord>& history = state.history;
  const size_t n = history.size();
  // Four identical boxes count 1, 2, 3, 4: the first two are pushed, then the second entry's
  // repeated field becomes 3 and then 4.
  state.inARow = n > 0 && SameBox(history[n - 1], box) ? state.inARow + 1 : 1;
  if (state.inARow >= 3) {
    // The first copy stays where it is; the last entry becomes this copy, with the count.
    history[n - 1].repeated = state.inARow;
  } else {
    history.push_back(box);
  }
  // Every box also goes to standard error, on one line: the terminal keeps what the player was
  // told. A box repeated over and over is said again only at every power of ten.
  if (state.inARow <= 2 || IsPowerOfTen(state.inARow)) {
    std::string text = SjisToUtf8(box.text);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // A run of line breaks becomes one separator, so "One\r\n\r\nTwo" prints as "One / Two"; the
    // step of 3 skips what was just inserted.
    for (size_t at = 0; (at = text.find_first_of("\r\n", at)) != std::string::npos;) {
      const size_t end = text.find_first_not_of("\r\n", at);
      text.replace(at, (end == std::string::npos ? text.size() : end) - at, " / ");
      at += 3;
    }
    const std::string count =
        state.inARow > 2 ? " (shown " + std::to_string(state.inARow) + " times in a row)" : std::string();
    std::fprintf(stderr, "velmora: [%s] %s (%s -> %s)%s\n", SjisToUtf8(box.caption).c_str(), text.c_str(),
                 MessageBoxButtonsName(style), MessageBoxAnswerName(box.answer), count.c_str());
  }
  return box.answer;
}

void SetMessageBoxBackEnd(MessageBoxBackEnd backEnd) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().backEnd = std::move(backEnd);
}

void QueueMessageBoxAnswer(int answer) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().answers.push_back(answer);
}

void ClearMessageBoxAnswers() {
  std::lock_guard<std::mutex> guard(State().lock);
  State().answers.clear();
}

const std::vector<SMessageBoxRecord>& MessageBoxHistory() { return State().history; }

void ClearMessageBoxHistory() {
  std::lock_guard<std::mutex> guard(State().lock);
  State().history.clear();
  State().inARow = 0;
}

const char* MessageBoxButtonsName(unsigned style) {
  switch (style & kMbButtonMask) {
    case kMbOkCancel:
      return "OKCANCEL";
    case kMbRetryCancel:
      return "RETRYCANCEL";
    default:
      return "OK";
  }
}

const char* MessageBoxAnswerName(int answer) {
  switch (answer) {
    case kIdOk:
      return "OK";
    case kIdCancel:
      return "CANCEL";
    case kIdRetry:
      return "RETRY";
    case kIdYes:
      return "YES";
    case kIdNo:
      return "NO";
    default:
      return "NONE";
  }
}
