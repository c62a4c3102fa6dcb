/*
 * Turns backlog entries and layer texts from Shift-JIS to UTF-8 and hands them to the speech
 * queue. The second argument of Speak decides the order: true cuts off what is being said, false
 * waits behind it. Each entry point does nothing while speaking is off, except the toggle.
 */
#include "services/SelfVoicing.h"

#include <cstring>
#include <string>

#include "layers/Layer.h"
#include "platform/Sjis.h"
#include "platform/Speech.h"
#include "script/Backlog.h"
#include "script/GameSystem.h"
#include "layers/Question.h"

namespace {

// "【" and "】", which frame a speaker without an alias: read as the name alone.
const char kOpen[] = "\x81\x79";
const char kClose[] = "\x81\x7a";

std::string SpeakerName(const CBacklog& backlog) {
  const char* shown = backlog.GetSpeakerDisplay(-1);
  if (!shown) return "";
  std::string name = shown;
  // Each bracket is two bytes, so four is the least that holds both; a 6-byte name keeps its
  // middle 2. Brackets with nothing between give an empty name, and the line is then read without
  // a speaker.
  if (name.size() >= 4 && name.compare(0, 2, kOpen) == 0 && name.compare(name.size() - 2, 2, kClose) == 0)
    name = name.substr(2, name.size() - 4);
  return SjisToUtf8(name);
}

void SayCurrentLine(const CBacklog& backlog) {
  const char* text = backlog.GetText(-1);
  if (!text) return;
  const std::string speaker = SpeakerName(backlog);
  // The speaker first; the line waits its turn behind the name.
  Speak(speaker.empty() ? SjisToUtf8(text) : speaker, true);
  if (!speaker.empty()) Speak(SjisToUtf8(text), false);
}

std::string LayerText(const CGameSystem& game, int n) {
  if (n < 1 || n > kLayerCount || !game.layers[n]) return "";
  return SjisToUtf8(game.layers[n]->style.Text());
}

}  // namespace

void SpeakNewLine(CGameSystem& game) {
  if (!Speaking() || !game.backlog || game.IsSkipping()) return;
  SayCurrentLine(*game.backlog);
}

void SpeakChoices(CGameSystem& game, int count) {
  if (!Speaking()) return;
  // Queued, so the options follow the line still being read.
  for (int i = 0; i < count && i < kChoiceCount; ++i) Speak(LayerText(game, kFirstChoiceLayer + i), false);
}

void SpeakButtonLabel(CGameSystem& game, int layer) {
  if (!Speaking()) return;
  Speak(LayerText(game, layer), true);
}

void ToggleSpeaking(CGameSystem& game) {
  if (Speaking()) {
    SetSpeaking(false);
    return;
  }
  SetSpeaking(true);
  if (game.backlog) SayCurrentLine(*game.backlog);
}
