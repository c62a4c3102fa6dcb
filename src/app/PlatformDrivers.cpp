/*
 * Looks a back end up by exact name in a table fixed at build time, where SDL, if built in, stands
 * before headless.
 */
#include "app/PlatformDrivers.h"

#include <cstring>

#include "platform/headless/HeadlessDriver.h"
#ifdef VELMORA_WITH_SDL
#include "platform/sdl/SdlBackEnd.h"
#endif

namespace {

const SPlatformDriver* const kDrivers[] = {
#ifdef VELMORA_WITH_SDL
    &kSdlDriver,
#endif
    &kHeadlessDriver,
};

}  // namespace

const SPlatformDriver* FindPlatformDriver(const char* name) {
  for (const SPlatformDriver* driver : kDrivers)
    if (std::strcmp(driver->name, name) == 0) return driver;
  return nullptr;
}
