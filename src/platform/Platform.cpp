#include "platform/Platform.h"

#include "platform/Speech.h"
#include "platform/Timer.h"

namespace {

// The driver that was started, so that StopPlatform stops that one.
const SPlatformDriver* g_started = nullptr;

void Uninstall() {
  SetSpeechBackEnd(nullptr);
  SetWindowBackEnd(nullptr);
  SetMessageBoxBackEnd({});
  CMMTimer::SetManualEvents(false);
}

}  // namespace

bool StartPlatform(const SPlatformDriver& driver, const SPlatformOptions& options) {
  StopPlatform();
  if (driver.start && !driver.start(options)) return false;
  SetWindowBackEnd(driver.window);
  SetSpeechBackEnd(driver.speech);
  if (driver.messageBox) SetMessageBoxBackEnd(driver.messageBox);
  CMMTimer::SetManualEvents(driver.manualTimer);
  g_started = &driver;
  return true;
}

void StopPlatform() {
  if (!g_started) return;
  const SPlatformDriver& driver = *g_started;
  g_started = nullptr;
  if (driver.closeAudio) driver.closeAudio();
  Uninstall();
  if (driver.stop) driver.stop();
}
