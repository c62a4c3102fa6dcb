// The command line from arbitrary bytes (arguments separated by NUL): every argument list is
// accepted or refused with a message, and accepted numbers stay in their ranges.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> args = {"velmora"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += char(data[i]);
    }
  }
  if (!current.empty()) args.push_back(current);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  SShellOptions options;
  std::string error;
  const ECommandLineResult result = ParseCommandLine(int(args.size()), argv.data(), options, error);
  if (result == CommandLineError && error.empty()) std::abort();
  if (result == CommandLineRun && (options.maxTicks < 0 || options.scale < 1)) std::abort();
  return 0;
}
