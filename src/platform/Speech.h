#pragma once
// The platform's speech service, for a player who has the text read aloud (self-voicing):
// speech-dispatcher on Linux, SAPI on Windows. The engine hands it Unicode text; a text that
// interrupts stops what is being said and what waits to be said, one that does not waits its
// turn. Everything said is also kept in order (the headless dump's "spoken" list), so what would
// be heard can be checked without a synthesiser.

#include <string>
#include <vector>

// Called on a thread of the speech service's own, one call at a time.
struct SSpeechBackEnd {
  // Connects to the service; false (said on stderr) when there is none.
  bool (*open)() = nullptr;
  void (*close)() = nullptr;
  void (*speak)(const std::string& utf8, bool interrupt) = nullptr;
};

// The system's service of this build (speech-dispatcher, SAPI, or none).
extern const SSpeechBackEnd kSystemSpeech;

// Installs the service speaking uses from now on; null: none (speaking only keeps the record).
void SetSpeechBackEnd(const SSpeechBackEnd* backEnd);

// Speaking on or off. On connects to the service (once, on the thread that talks to it: a missing
// service is said on stderr); false when the run has none, though speaking is on all the same
// (the record is kept). Off stops what is being said.
bool SetSpeaking(bool on);
bool Speaking();
// What was said since start while speaking was on, in order.
const std::vector<std::string>& SpokenHistory();
// Says the text when speaking is on (nothing for an empty text).
void Speak(const std::string& utf8, bool interrupt);
// Lets go of the service (at the end of the run); a service that does not answer within a
// second is left behind.
void CloseSpeech();
