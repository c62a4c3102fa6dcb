#include "platform/Processors.h"

#include <unistd.h>

#ifdef __linux__
#include <sched.h>
#endif

int UsableProcessors() {
#ifdef __linux__
  // A container or taskset may allow fewer processors than the machine has.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int allowed = CPU_COUNT(&set);
    if (allowed > 0) return allowed;
  }
#endif
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? int(online) : 1;
}
