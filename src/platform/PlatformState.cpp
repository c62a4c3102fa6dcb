#include "platform/PlatformState.h"

namespace {

// The platform the free functions reach. Set by the one made on the engine thread; read by the
// threads that post into its queue.
std::atomic<CPlatform*> g_current{nullptr};

}  // namespace

CPlatform::CPlatform() : previous(g_current.exchange(this)), current(true) {}

CPlatform::CPlatform(SBuiltIn) {}

CPlatform::~CPlatform() {
  if (instance.release) instance.release();
  if (current) g_current.store(previous);
}

CPlatform& CurrentPlatform() {
  if (CPlatform* platform = g_current.load()) return *platform;
  // Code that runs before main made its platform, and tests that make none, share this one.
  static CPlatform builtIn{CPlatform::SBuiltIn{}};
  return builtIn;
}
