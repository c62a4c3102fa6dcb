/*
 * Helpers shared by the graphics tests for scratch files, shell tools and pixel access. The
 * scratch folder is made on the first call of ScratchDir and removed when the program exits
 * normally.
 */
#include "TestImages.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphics/Surface.h"

namespace {

// Removes the folder when the test program ends.
struct SScratch {
  std::string path;
  ~SScratch() {
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error; an exception leaving
    // a destructor would end the program.
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& ScratchDir() {
  static const SScratch dir{[] {
    std::filesystem::path p = std::filesystem::path(VELMORA_BINARY_DIR) / "tests" / "graphics" /
                              ("scratch-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left behind.
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
  }()};
  return dir.path;
}

bool RunTool(const std::string& command) { return std::system(command.c_str()) == 0; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

uint32_t PixelAt(const CSurface& s, int x, int y) {
  const uint32_t* p = s.PixelRow(x, y, 1);
  // A pixel outside the surface yields a marker value, so a test fails its comparison instead of
  // reading through null.
  return p ? *p : 0xDEADBEEFu;
}
