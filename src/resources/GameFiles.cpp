/*
 * Keeps an atomic pointer to the current object. A default-constructed one takes its place and its
 * destructor puts the former back, so nested objects must be destroyed in reverse order.
 */
#include "resources/GameFiles.h"

#include <atomic>

namespace {

std::atomic<CGameFiles*> g_current{nullptr};

}  // namespace

CGameFiles::CGameFiles() : previous(g_current.exchange(this)), current(true) {}

CGameFiles::~CGameFiles() {
  if (current) g_current.store(previous);
}

CGameFiles& CurrentGameFiles() {
  if (CGameFiles* files = g_current.load()) return *files;
  static CGameFiles builtIn{CGameFiles::SBuiltIn{}};
  return builtIn;
}
