// Single instance on Windows: a named mutex in the session's namespace (one per user and
// desktop session). A second copy signals a named event that the first waits on, lets it take
// the foreground, and ends.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/Instance.h"
#include "platform/windows/WideText.h"

namespace {

std::atomic<bool> g_raiseRequested{false};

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
  // The mutex and the event live as long as the process; the system frees them when it ends.
  if (raise) {
    std::thread([raise] {
      while (WaitForSingleObject(raise, INFINITE) == WAIT_OBJECT_0) g_raiseRequested.store(true);
    }).detach();
  }
  return InstanceFirst;
}

bool TakeRaiseRequest() { return g_raiseRequested.exchange(false); }
