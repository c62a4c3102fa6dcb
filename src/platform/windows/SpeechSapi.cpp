// The speech service on Windows: a SAPI voice, speaking asynchronously; an interrupting text
// first purges what the voice is saying and has queued. Texts are passed as UTF-16, never
// read as SAPI's XML.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <sapi.h>

#include <cstdio>

#include "platform/Speech.h"
#include "platform/windows/WideText.h"

namespace {

ISpVoice* g_voice = nullptr;
bool g_comStarted = false;

bool Open() {
  const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  g_comStarted = SUCCEEDED(started);
  if (FAILED(CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, reinterpret_cast<void**>(&g_voice))) ||
      !g_voice) {
    g_voice = nullptr;
    std::fprintf(stderr, "velmora: no speech service (SAPI has no voice here)\n");
    return false;
  }
  return true;
}

void Close() {
  if (g_voice) g_voice->Release();
  g_voice = nullptr;
  if (g_comStarted) CoUninitialize();
  g_comStarted = false;
}

void Say(const std::string& utf8, bool interrupt) {
  if (!g_voice) return;
  DWORD flags = SPF_ASYNC | SPF_IS_NOT_XML;
  if (interrupt) flags |= SPF_PURGEBEFORESPEAK;
  const std::wstring text = utf8.empty() ? std::wstring() : WidenPath(utf8);
  g_voice->Speak(text.c_str(), flags, nullptr);
}

}  // namespace

const SSpeechBackEnd kSystemSpeech = {Open, Close, Say};
