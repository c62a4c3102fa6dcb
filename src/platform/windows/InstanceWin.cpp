// Single instance on Windows: a named mutex in the session's namespace (one per user and
// desktop session). A second copy signals a named event that the first waits on, lets it take
// the foreground, and ends.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/Instance.h"
#include "platform/PlatformState.h"
#include "platform/windows/WideText.h"

namespace {

// Kernel object names may hold any character but the backslash.
std::wstring ObjectName(const char* name, const wchar_t* suffix) {
  std::wstring wide = WidenPath(name ? name : "");
  for (wchar_t& c : wide) {
    if (c == L'\\') c = L'_';
  }
  return L"Local\\" + wide + suffix;
}

}  // namespace

EInstanceResult AcquireInstanceLock(const char* name) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, ObjectName(name, L"").c_str());
  if (!mutex) return InstanceFailed;
  const bool other = GetLastError() == ERROR_ALREADY_EXISTS;
  HANDLE raise = CreateEventW(nullptr, FALSE, FALSE, ObjectName(name, L".raise").c_str());
  if (other) {
    CloseHandle(mutex);
    if (raise) {
      // The running copy may bring its window to the front although this one is in front now.
      AllowSetForegroundWindow(ASFW_ANY);
      SetEvent(raise);
      CloseHandle(raise);
    }
    return InstanceOther;
  }
  // The lock is the platform's: the mutex and the event are let go when the platform is
  // destroyed, or by the system when the process ends first.
  CPlatform::SInstanceState& instance = CurrentPlatform().instance;
  if (instance.release) instance.release();
  HANDLE stop = raise ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr;
  std::shared_ptr<std::thread> server;
  if (raise && stop) {
    std::atomic<bool>* raiseRequested = &instance.raiseRequested;
    server = std::make_shared<std::thread>([raise, stop, raiseRequested] {
      const HANDLE waits[2] = {raise, stop};
      while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) raiseRequested->store(true);
    });
  }
  instance.release = [mutex, raise, stop, server] {
    if (stop) SetEvent(stop);
    if (server && server->joinable()) server->join();
    if (stop) CloseHandle(stop);
    if (raise) CloseHandle(raise);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  };
  return InstanceFirst;
}

bool TakeRaiseRequest() { return CurrentPlatform().instance.raiseRequested.exchange(false); }
