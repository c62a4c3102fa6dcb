#pragma once
// Helpers of the script tests: a temporary game directory that becomes the current
// directory, script files written into it, and the fatal exit made observable.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/MessageBox.h"
#include "platform/Process.h"

struct SProcessExit {
  int code;
};

// Every fatal path throws SProcessExit instead of ending the test runner.
class CFatalGuard {
 public:
  CFatalGuard() {
    SetExitHandler([](int code) { throw SProcessExit{code}; });
  }
  ~CFatalGuard() { SetExitHandler({}); }
};

class CGameDir {
 public:
  CGameDir() {
    char pattern[] = "/tmp/velmora-script-XXXXXX";
    dir = mkdtemp(pattern);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  ~CGameDir() {
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Writes bytes as they are (scripts use CR LF and Shift-JIS bytes as the test gives them).
  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path path = std::filesystem::path(dir) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  // The whole file, or "" when it cannot be read.
  std::string Read(const std::string& relative) const {
    std::ifstream in(std::filesystem::path(dir) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Path() const { return dir; }

 private:
  std::string dir;
  std::filesystem::path old;
};

inline int32_t GetInt32Le(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Lines joined with CR LF, as scripts are written.
inline std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}
