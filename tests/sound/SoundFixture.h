#pragma once
// Sound files made at test time by real tools (sox, oggenc) in a directory of the build tree,
// which is the current directory while a test runs, as a game directory is for the engine.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class CSoundFixtureDir : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a shell command in the fixture directory; fails the test when it fails.
  static void Run(const std::string& command);
  // A sine tone made by sox (no dither, so the same bytes every run).
  static void MakeTone(const std::string& path, int rate, int channels, int bits, double seconds,
                       double frequency, double amplitude = 0.5, const char* encoding = "signed-integer");
  // The same encoded by oggenc.
  static void MakeOgg(const std::string& path, int rate, int channels, double seconds,
                      double frequency, double amplitude = 0.5);
  static std::vector<uint8_t> ReadBytes(const std::string& path);
  static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
  // The data chunk of a canonical 44-byte-header wave file as sox writes it.
  static std::vector<uint8_t> SoxPcm(const std::string& path);

  struct SChunk {
    std::string id;
    std::vector<uint8_t> body;
    int64_t declaredSize = -1;  // the size field, when it should differ from the body
    bool pad = false;           // a pad byte after an odd body
  };
  static std::vector<uint8_t> BuildRiff(const std::vector<SChunk>& chunks, const char* magic = "RIFF");
  static std::vector<uint8_t> FormatChunk(int rate, int channels, int bits, int tag = 1);

  std::string dir;
  std::string oldDir;
};

// Left samples of interleaved stereo output.
std::vector<int16_t> LeftOf(const std::vector<int16_t>& stereo);
std::vector<int16_t> Samples16(const std::vector<uint8_t>& bytes);
// Zero crossings (sign changes) of a sample run: twice the frequency per second of sound.
int ZeroCrossings(const std::vector<int16_t>& samples);
double Rms(const std::vector<int16_t>& samples, size_t begin, size_t end);
