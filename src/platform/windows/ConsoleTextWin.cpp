// Text for a Windows console. The C runtime hands a console the program's UTF-8 bytes, which the
// console reads in its own code page (a Japanese name becomes mojibake). When stdout or stderr
// is a console, the runtime's descriptor is pointed at a pipe instead, and a thread of our own
// turns what arrives into UTF-16 for WriteConsoleW. One pipe serves both when both are the
// console, so their lines keep the order they were written in.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ProcessStart.h"

namespace {

struct SConsoleRelay {
  HANDLE console = nullptr;  // where the text goes
  HANDLE readEnd = nullptr;
  HANDLE thread = nullptr;
  int savedFd[2] = {-1, -1};  // the console's own descriptors of stdout and stderr, while relayed
};

SConsoleRelay g_relay;

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// The length of the longest start of text that ends on a whole UTF-8 character (a character cut
// at the end of one read is finished by the next).
size_t WholeCharacters(const std::string& text) {
  size_t n = text.size();
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    const unsigned char c = static_cast<unsigned char>(text[n - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return need > back ? n - back : n;
  }
  return n;
}

void WriteText(HANDLE console, const std::string& utf8) {
  if (utf8.empty()) return;
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  if (n <= 0) return;
  std::wstring wide(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
  size_t done = 0;
  while (done < wide.size()) {
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data() + done, DWORD(wide.size() - done), &written, nullptr) || written == 0)
      return;
    done += written;
  }
}

DWORD WINAPI Relay(void*) {
  std::string pending;
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(g_relay.readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
    pending.append(buffer, got);
    const size_t whole = WholeCharacters(pending);
    WriteText(g_relay.console, pending.substr(0, whole));
    pending.erase(0, whole);
  }
  WriteText(g_relay.console, pending);
  return 0;
}

void FinishAtExit() { FlushConsoleText(); }

}  // namespace

void WriteConsoleAsText() {
  if (g_relay.thread) return;
  FILE* const streams[] = {stdout, stderr};
  bool console[2] = {};
  HANDLE target = nullptr;
  for (int i = 0; i < 2; ++i) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(streams[i])));
    console[i] = IsConsole(h);
    if (console[i] && !target) target = h;
  }
  if (!target) return;
  SConsoleRelay relay;
  HANDLE writeEnd = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), target, GetCurrentProcess(), &relay.console, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return;
  }
  if (!CreatePipe(&relay.readEnd, &writeEnd, nullptr, 0)) {
    CloseHandle(relay.console);
    return;
  }
  const int pipeFd = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
  if (pipeFd < 0) {
    CloseHandle(writeEnd);
    CloseHandle(relay.readEnd);
    CloseHandle(relay.console);
    return;
  }
  g_relay = relay;
  g_relay.thread = CreateThread(nullptr, 0, Relay, nullptr, 0, nullptr);
  if (!g_relay.thread) {
    _close(pipeFd);
    CloseHandle(relay.readEnd);
    CloseHandle(relay.console);
    g_relay = SConsoleRelay();
    return;
  }
  for (int i = 0; i < 2; ++i) {
    if (!console[i]) continue;
    std::fflush(streams[i]);
    g_relay.savedFd[i] = _dup(_fileno(streams[i]));
    if (g_relay.savedFd[i] < 0) continue;
    _dup2(pipeFd, _fileno(streams[i]));
    // Unbuffered, as a console is: each line is on the screen when it is written.
    std::setvbuf(streams[i], nullptr, _IONBF, 0);
  }
  _close(pipeFd);
  std::atexit(FinishAtExit);
}

void FlushConsoleText() {
  if (!g_relay.thread) return;
  FILE* const streams[] = {stdout, stderr};
  // Each stream gets its console back, which closes its end of the pipe; with both closed the
  // relay reads the end of the pipe once it has written everything before it.
  for (int i = 0; i < 2; ++i) {
    if (g_relay.savedFd[i] < 0) continue;
    std::fflush(streams[i]);
    _dup2(g_relay.savedFd[i], _fileno(streams[i]));
    _close(g_relay.savedFd[i]);
    g_relay.savedFd[i] = -1;
  }
  WaitForSingleObject(g_relay.thread, 2000);
  CloseHandle(g_relay.thread);
  g_relay.thread = nullptr;
}
