#pragma once
// Helpers of the graphics tests: a scratch folder, running the image tools, reading files.

#include <cstdint>
#include <string>
#include <vector>

class CSurface;

// A fresh folder under the build tree for this test program's files.
const std::string& ScratchDir();
// Runs a shell command line built from fixed text and scratch paths; true on exit status 0.
bool RunTool(const std::string& command);
std::vector<uint8_t> ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Top-down pixel (x, y) of a surface.
uint32_t PixelAt(const CSurface& s, int x, int y);
