/*
 * Starts one driver at a time and connects its back ends to the platform's free functions. They
 * are installed once the driver's start has succeeded, so a failed start leaves none of them
 * behind.
 */
#include "platform/Platform.h"

#include "platform/PlatformState.h"
#include "platform/Speech.h"
#include "platform/Timer.h"

namespace {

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
  // The driver that was started, so that StopPlatform stops that one.
  CurrentPlatform().started = &driver;
  return true;
}

void StopPlatform() {
  const SPlatformDriver*& started = CurrentPlatform().started;
  if (!started) return;
  const SPlatformDriver& driver = *started;
  // Cleared before the callbacks, so a nested StopPlatform returns at once.
  started = nullptr;
  if (driver.closeAudio) driver.closeAudio();
  Uninstall();
  if (driver.stop) driver.stop();
}
