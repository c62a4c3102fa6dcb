// --lint over arbitrary scripts: the input is the start script of a game directory (and, after
// a line "\0\0", a second script that the first may JUMP or CALL to); every script is checked
// without a crash or a hang, one report line a problem and the summary line last.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/MessageBox.h"
#include "script/Lint.h"

namespace {

std::string MakeGame() {
  char pattern[] = "/tmp/velmora-lint-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  std::filesystem::create_directories(std::string(pattern) + "/scx");
  SetMessageBoxBackEnd([](const SMessageBoxRecord&) { return kIdOk; });
  return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = MakeGame();
  if (size > (1u << 16)) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find(std::string("\0\0", 2));
  std::ofstream(dir + "/scx/init_system.scx", std::ios::binary | std::ios::trunc) << input.substr(0, split);
  std::ofstream(dir + "/scx/b.scx", std::ios::binary | std::ios::trunc)
      << (split == std::string::npos ? std::string() : input.substr(split + 2));
  char* report = nullptr;
  size_t reportSize = 0;
  std::FILE* out = open_memstream(&report, &reportSize);
  if (!out) std::abort();
  const int status = LintGame(dir.c_str(), out);
  std::fclose(out);
  // One line a problem ("FILE:LINE: message"), then the summary line: no problem, the summary alone.
  const std::string text(report ? report : "", reportSize);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (lines == 0 || text.back() != '\n') std::abort();
  if ((status == 0) != (lines == 1)) std::abort();
  std::free(report);
  ClearMessageBoxHistory();
  return 0;
}
