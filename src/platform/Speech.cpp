#include "platform/Speech.h"

#include <cstdio>

namespace {

struct SSpeechState {
  const SSpeechBackEnd* backEnd = nullptr;
  bool on = false;
  bool open = false;
  bool tried = false;  // the service was asked for once: a missing one is said once
  std::vector<std::string> spoken;
};

SSpeechState& State() {
  static SSpeechState state;
  return state;
}

}  // namespace

void SetSpeechBackEnd(const SSpeechBackEnd* backEnd) {
  SSpeechState& s = State();
  if (s.backEnd == backEnd) return;
  CloseSpeech();
  s.backEnd = backEnd;
  s.tried = false;
}

bool SetSpeaking(bool on) {
  SSpeechState& s = State();
  if (!on) {
    // Whatever is being said stops with it.
    if (s.on && s.open && s.backEnd && s.backEnd->speak) s.backEnd->speak("", true);
    s.on = false;
    return true;
  }
  s.on = true;
  if (!s.open && !s.tried && s.backEnd && s.backEnd->open) {
    s.tried = true;
    s.open = s.backEnd->open();
  }
  return s.open;
}

bool Speaking() { return State().on; }

const std::vector<std::string>& SpokenHistory() { return State().spoken; }

void Speak(const std::string& utf8, bool interrupt) {
  SSpeechState& s = State();
  if (!s.on || utf8.empty()) return;
  s.spoken.push_back(utf8);
  if (s.open && s.backEnd && s.backEnd->speak) s.backEnd->speak(utf8, interrupt);
}

void CloseSpeech() {
  SSpeechState& s = State();
  if (s.open && s.backEnd && s.backEnd->close) s.backEnd->close();
  s.open = false;
}
