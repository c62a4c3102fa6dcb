/*
 * Sorts an operating-system version record into a small code, remembers a known result for the
 * process, and turns codes into names.
 */
#include "platform/WindowsVersion.h"

#include <atomic>

namespace {

// Indexed by the code ClassifyWindowsVersion returns, so the order here and the upper bound in
// WindowsVersionName must change together with it.
const char* const kNames[] = {
    "\x95\x73\x96\xbe",  // 不明 (unknown)
    "3.1", "95", "95OSR2", "98", "98SE", "ME", "NT3.5", "NT4.0", "2000", "XP",
};

std::atomic<int> g_rememberedCode{0};

}  // namespace

int ClassifyWindowsVersion(const SOsVersion& v) {
  // The 9x family keeps its version in the high word of the build number: 0x040A08AE masks to
  // 2222, which with minor 10 gives 5.
  const uint32_t build = v.build & 0xFFFF;
  switch (v.platformId) {
    case 0:
      return 1;
    case 1:
      if (v.minor == 0) return build <= 1000 ? 2 : 3;
      if (v.minor == 10 && build == 1998) return 4;
      if (v.minor == 10 && build == 2222) return 5;
      if (v.minor == 90) return 6;
      return 0;
    case 2:
      if (v.major == 3) return 7;
      if (v.major == 4) return 8;
      if (v.major == 5 && v.minor == 0) return 9;
      if (v.major == 5 && v.minor == 1) return 10;
      return 0;
    default:
      return 0;
  }
}

int WindowsVersionCode() {
  const int remembered = g_rememberedCode.load();
  if (remembered != 0) return remembered;
  SOsVersion version;
  if (!QueryOsVersion(version)) return 0;
  const int code = ClassifyWindowsVersion(version);
  if (code != 0) g_rememberedCode.store(code);
  return code;
}

const char* WindowsVersionName(int code) {
  if (code < 0 || code > 10) code = 0;
  return kNames[code];
}
