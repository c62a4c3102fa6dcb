/*
 * Counts the processors this process may use from its affinity mask, falling back on the system's
 * count, at least 1.
 */
#include "platform/Processors.h"

#include <windows.h>

int UsableProcessors() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    int allowed = 0;
    // Each step clears the lowest set bit: 13, 12, 8, 0 counts 3.
    for (; process; process &= process - 1) ++allowed;
    return allowed;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? int(info.dwNumberOfProcessors) : 1;
}
