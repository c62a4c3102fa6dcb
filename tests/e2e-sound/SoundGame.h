#pragma once
// Fixture games with sound: tones made by sox and oggenc in the game directory at test time, runs
// of the real executable that write the mixed output with --audio-out, and the model of what the
// output should hold: every sounding channel's samples scaled by its level, summed and saturated.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "Fixture.h"

constexpr size_t kFramesPerTick = 1764;  // 40 ms at 44100 Hz

// 16-bit PCM of a wave file, interleaved.
struct SPcm {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;

  size_t Frames() const { return channels ? samples.size() / size_t(channels) : 0; }
  // A mono source sounds the same on both output channels.
  int At(size_t frame, int channel) const {
    return samples[frame * size_t(channels) + (channels == 1 ? 0 : size_t(channel))];
  }
};

inline uint32_t Le32(const std::string& b, size_t p) {
  return uint32_t(uint8_t(b[p])) | uint32_t(uint8_t(b[p + 1])) << 8 |
         uint32_t(uint8_t(b[p + 2])) << 16 | uint32_t(uint8_t(b[p + 3])) << 24;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads a 16-bit PCM wave file (chunks walked, word-aligned as sox and the engine write them).
inline bool ReadPcm(const std::string& path, SPcm& out) {
  const std::string b = ReadBytes(path);
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0) return false;
  bool haveFormat = false;
  for (size_t p = 12; p + 8 <= b.size();) {
    const std::string id = b.substr(p, 4);
    const size_t size = std::min<size_t>(Le32(b, p + 4), b.size() - p - 8);
    if (id == "fmt " && size >= 16) {
      out.channels = uint8_t(b[p + 10]) | uint8_t(b[p + 11]) << 8;
      out.rate = int(Le32(b, p + 12));
      haveFormat = (uint8_t(b[p + 22]) | uint8_t(b[p + 23]) << 8) == 16;
    } else if (id == "data") {
      if (!haveFormat) return false;
      out.samples.resize(size / 2);
      for (size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = int16_t(uint8_t(b[p + 8 + 2 * i]) | uint8_t(b[p + 9 + 2 * i]) << 8);
      }
      return true;
    }
    p += 8 + size + (size & 1);
  }
  return false;
}

// The level a channel sounds at: the product of its volume and its master volume (percentages)
// becomes an attenuation of 2000 log10(x / 100) hundredths of a decibel, truncated toward zero;
// silence at 0, full level from 100.
inline double LevelOf(int master, int volume) {
  const double x = master * volume * 0.01;
  if (master == 0 || x <= 0) return 0;
  if (x >= 100) return 1;
  const int hundredthsDb = int(2000.0 * std::log10(x / 100.0));
  return std::pow(10.0, hundredthsDb / 2000.0);
}

// One sound in the model of the output.
struct SSounding {
  const SPcm* pcm = nullptr;
  size_t start = 0;  // the output frame of its first sample
  int passes = 0;    // plays of the file: 0 = endless
  // The level during a tick's 1764 frames (tick 0 is the first block of the output).
  std::function<double(size_t tick)> level = [](size_t) { return 1.0; };
};

// The model's sample at an output frame: each sound's sample at its level, without saturation.
inline double ModelSample(const std::vector<SSounding>& sounds, size_t frame, int channel) {
  double sum = 0;
  for (const SSounding& s : sounds) {
    if (frame < s.start) continue;
    const size_t n = s.pcm->Frames();
    const size_t k = frame - s.start;
    if (s.passes && k >= n * size_t(s.passes)) continue;
    sum += s.pcm->At(k % n, channel) * s.level(frame / kFramesPerTick);
  }
  return sum;
}

// The output frames [from, to) hold the model's mix, saturated to 16 bits, within the rounding of
// the level (one step per sound and a step for the sum).
inline ::testing::AssertionResult MatchesMix(const SPcm& out, const std::vector<SSounding>& sounds,
                                             size_t from, size_t to) {
  if (out.channels != 2 || out.rate != 44100) {
    return ::testing::AssertionFailure() << "the output is not 44100 Hz stereo";
  }
  if (out.Frames() < to) {
    return ::testing::AssertionFailure() << "the output has " << out.Frames() << " frames, " << to
                                         << " expected";
  }
  const double tolerance = 1.0 + double(sounds.size());
  for (size_t f = from; f < to; ++f) {
    for (int c = 0; c < 2; ++c) {
      const double want = std::clamp(ModelSample(sounds, f, c), -32768.0, 32767.0);
      const int got = out.At(f, c);
      if (std::fabs(got - want) > tolerance) {
        return ::testing::AssertionFailure()
               << "frame " << f << " (tick " << f / kFramesPerTick << ") channel " << c << ": "
               << got << ", expected " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// RMS of one output channel over the frames of one tick.
inline double TickRms(const SPcm& pcm, size_t tick, int channel) {
  double sum = 0;
  for (size_t f = tick * kFramesPerTick; f < (tick + 1) * kFramesPerTick; ++f) {
    const double s = pcm.At(f, channel);
    sum += s * s;
  }
  return std::sqrt(sum / double(kFramesPerTick));
}

inline double ModelTickRms(const std::vector<SSounding>& sounds, size_t tick, int channel) {
  double sum = 0;
  for (size_t f = tick * kFramesPerTick; f < (tick + 1) * kFramesPerTick; ++f) {
    const double s = std::clamp(ModelSample(sounds, f, channel), -32768.0, 32767.0);
    sum += s * s;
  }
  return std::sqrt(sum / double(kFramesPerTick));
}

inline bool SilentFrom(const SPcm& pcm, size_t from, size_t to) {
  to = std::min(to, pcm.Frames());
  for (size_t i = from * 2; i < to * 2; ++i) {
    if (pcm.samples[i] != 0) return false;
  }
  return true;
}

class CSoundGame : public CFixtureGame {
 public:
  // Master volumes stored before the sound system starts, which applies them as it is created.
  static std::vector<std::string> Boot(int voice = 100, int music = 100, int effects = 100) {
    return {"/WAIT",
            "/SYSSET 'mvv' [" + std::to_string(voice) + "]",
            "/SYSSET 'mvb' [" + std::to_string(music) + "]",
            "/SYSSET 'mvs' [" + std::to_string(effects) + "]",
            "/SYSTEMBOOT 'sound'"};
  }

  // The start script from UTF-8 lines, CR LF ended, in Shift-JIS.
  void StartScript(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    WriteFile("scx/init_system.scx", Utf8ToSjis(text));
  }

  // A sine tone by sox (no dither, fixed seeds: the same bytes on every run); `frequencies` gives
  // one tone per channel ("441 662"), or one for all; a word names another sox signal
  // ("whitenoise"). Returns its samples (for 16-bit files).
  SPcm Tone(const std::string& relative, int rate, int channels, int bits, double seconds,
            const std::string& frequencies, double amplitude = 0.5) {
    std::string synth;
    std::istringstream in(frequencies);
    for (std::string f; in >> f;) synth += (std::isdigit(uint8_t(f[0])) ? " sine " : " ") + f;
    Make(relative);
    Shell("sox -R -D -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b " +
          std::to_string(bits) + " -e " + (bits == 8 ? "unsigned-integer" : "signed-integer") + " '" +
          Path(relative) + "' synth " + std::to_string(seconds) + synth + " vol " +
          std::to_string(amplitude));
    SPcm pcm;
    if (bits == 16) {
      EXPECT_TRUE(ReadPcm(Path(relative), pcm)) << relative;
    }
    return pcm;
  }

  // The same tone encoded by oggenc; returns the samples oggdec decodes from it.
  SPcm Ogg(const std::string& relative, int channels, double seconds, const std::string& frequencies,
           double amplitude = 0.5) {
    const std::string source = relative + ".src.wav";
    Tone(source, 44100, channels, 16, seconds, frequencies, amplitude);
    Shell("oggenc -Q -o '" + Path(relative) + "' '" + Path(source) + "'");
    std::remove(Path(source).c_str());
    return Decode(relative);
  }
  SPcm Decode(const std::string& relative) {
    const std::string decoded = dir + "/decoded.wav";
    Shell("oggdec -Q -o '" + decoded + "' '" + Path(relative) + "'");
    SPcm pcm;
    EXPECT_TRUE(ReadPcm(decoded, pcm)) << relative;
    std::remove(decoded.c_str());
    return pcm;
  }

  // Runs the drive file with the audio output written beside the dump and read into `output`.
  SRunResult RunWithAudio(const std::string& drive, const std::string& extra = "") {
    const std::string wav = dir + "/out.wav";
    std::remove(wav.c_str());
    SRunResult r = RunDriven(drive, "--audio-out " + wav + " " + extra);
    output = SPcm();
    EXPECT_TRUE(ReadPcm(wav, output)) << "no audio output\n" << r.output;
    return r;
  }

  // A dump written by a `dump` directive during the run.
  SJson ReadDump(const std::string& relative) const {
    SJson json;
    const std::string text = ReadBytes(Path(relative));
    EXPECT_TRUE(CJsonReader(text).Read(json)) << relative;
    return json;
  }

  std::string Path(const std::string& relative) const { return dir + "/" + relative; }

  static void Shell(const std::string& command) {
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
  }

  SPcm output;

 private:
  void Make(const std::string& relative) {
    std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
  }
};

// A data-file name as the engine writes it, as a path in the game directory.
inline std::string DiskName(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// An archive holding the files as they are (name, bytes).
inline std::string StoredArchive(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<SFixtureEntry> entries;
  for (const auto& [name, bytes] : files) entries.push_back(StoredEntry(name, bytes));
  const std::vector<uint8_t> image = ArchiveImage(entries);
  return std::string(image.begin(), image.end());
}

inline const SJson& Channel(const SJson& dump, int channel) { return dump["sound"][size_t(channel)]; }
inline std::string Var(const SJson& dump, const char* name) { return dump["vars"][name].text; }
