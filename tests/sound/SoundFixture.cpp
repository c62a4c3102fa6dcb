/*
 * Gives each test a fresh directory with se, bgm and voice folders, makes it the current directory
 * while the test runs and goes back afterwards. MakeOgg builds on MakeTone, and both go through
 * Run, so relative paths land in that directory. BuildRiff and FormatChunk assemble wave files
 * byte by byte, and the free functions at the end measure decoded samples.
 */
#include "SoundFixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

void CSoundFixtureDir::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir = std::string(VELMORA_BINARY_DIR) + "/tests/sound/fixtures/" + info->test_suite_name() + "." +
        info->name();
  // Clears what an earlier run left, because TearDown does not delete the files.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/se");
  std::filesystem::create_directories(dir + "/bgm");
  std::filesystem::create_directories(dir + "/voice");
  char cwd[4096];
  oldDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
  ASSERT_EQ(chdir(dir.c_str()), 0);
}

// The ! is there because a plain cast to void does not silence GCC's unused-result warning.
void CSoundFixtureDir::TearDown() { (void)!chdir(oldDir.c_str()); }

// ASSERT_EQ returns only from Run: the failure is recorded, but the caller goes on to its next
// line.
void CSoundFixtureDir::Run(const std::string& command) {
  ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
}

void CSoundFixtureDir::MakeTone(const std::string& path, int rate, int channels, int bits,
                                double seconds, double frequency, double amplitude,
                                const char* encoding) {
  char cmd[512];
  std::snprintf(cmd, sizeof cmd,
                "sox -D -n -r %d -c %d -b %d -e %s '%s' synth %.4f sine %.2f vol %.3f", rate,
                channels, bits, encoding, path.c_str(), seconds, frequency, amplitude);
  Run(cmd);
}

void CSoundFixtureDir::MakeOgg(const std::string& path, int rate, int channels, double seconds,
                               double frequency, double amplitude) {
  // For bgm/m05.ogg this is bgm/m05.ogg.src.wav, so no bgm/m05.wav appears that would win over the
  // Ogg file.
  const std::string wav = path + ".src.wav";
  MakeTone(wav, rate, channels, 16, seconds, frequency, amplitude);
  Run("oggenc -Q -o '" + path + "' '" + wav + "'");
}

std::vector<uint8_t> CSoundFixtureDir::ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void CSoundFixtureDir::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> CSoundFixtureDir::SoxPcm(const std::string& path) {
  std::vector<uint8_t> bytes = ReadBytes(path);
  EXPECT_GE(bytes.size(), 44u);
  // 12 bytes of RIFF header, 8 of chunk header and a 16-byte format body put the data id at 36.
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  return std::vector<uint8_t>(bytes.begin() + 44, bytes.end());
}

namespace {
// Low byte first, as RIFF requires: 44100 (0xAC44) gives 44 AC 00 00.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
}  // namespace

std::vector<uint8_t> CSoundFixtureDir::BuildRiff(const std::vector<SChunk>& chunks, const char* magic) {
  std::vector<uint8_t> out(magic, magic + 4);
  // Placeholder, filled in once the length is known. The field leaves out the first 8 bytes, so a
  // 48-byte file stores 40.
  Put32(out, 0);
  out.insert(out.end(), {'W', 'A', 'V', 'E'});
  for (const SChunk& c : chunks) {
    out.insert(out.end(), c.id.begin(), c.id.end());
    // A negative declaredSize means the true size; any other value is written even if the body
    // disagrees.
    Put32(out, c.declaredSize >= 0 ? static_cast<uint32_t>(c.declaredSize)
                                   : static_cast<uint32_t>(c.body.size()));
    out.insert(out.end(), c.body.begin(), c.body.end());
    if (c.pad && (c.body.size() & 1)) out.push_back(0);
  }
  const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
  return out;
}

std::vector<uint8_t> CSoundFixtureDir::FormatChunk(int rate, int channels, int bits, int tag) {
  std::vector<uint8_t> f;
  Put16(f, static_cast<uint16_t>(tag));
  Put16(f, static_cast<uint16_t>(channels));
  Put32(f, static_cast<uint32_t>(rate));
  // For 44100 Hz, 2 channels and 16 bits this is 176400 bytes per second, and the block size after
  // it is 4.
  Put32(f, static_cast<uint32_t>(rate * channels * bits / 8));
  Put16(f, static_cast<uint16_t>(channels * bits / 8));
  Put16(f, static_cast<uint16_t>(bits));
  return f;
}

std::vector<int16_t> LeftOf(const std::vector<int16_t>& stereo) {
  std::vector<int16_t> left;
  for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
  return left;
}

std::vector<int16_t> Samples16(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> s(bytes.size() / 2);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return s;
}

int ZeroCrossings(const std::vector<int16_t>& samples) {
  int count = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    // Zero counts as positive, so 5, 0, -3 is one crossing, not two.
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++count;
  }
  return count;
}

double Rms(const std::vector<int16_t>& samples, size_t begin, size_t end) {
  if (end > samples.size()) end = samples.size();
  if (begin >= end) return 0;
  double sum = 0;
  // Summed as double, since three full-scale squares already overflow a 32-bit int.
  for (size_t i = begin; i < end; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(end - begin));
}
