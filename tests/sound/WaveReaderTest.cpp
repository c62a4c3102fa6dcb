// The wave source: chunk walk, loop rules, bad files, conversion of other formats.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>

#include "SoundFixture.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "audio/PcmConverter.h"
#include "sound/WaveReader.h"

namespace {

const SPcmFormat kMono{44100, 1, PcmSampleS16};
const SPcmFormat kStereo{44100, 2, PcmSampleS16};

class WaveReaderTest : public CSoundFixtureDir {
 protected:
  void SetUp() override {
    CSoundFixtureDir::SetUp();
    ClearMessageBoxHistory();
    // 0.1 s of 16-bit mono is 8820 bytes, the length from which the request sizes and positions in
    // the tests are worked out. `pcm` is the same sound extracted by sox.
    MakeTone("tone.wav", 44100, 1, 16, 0.1, 440);
    pcm = SoxPcm("tone.wav");
  }
  // Reads the whole sound in requests of `request` bytes until the reader reports the end.
  std::vector<uint8_t> ReadAllOf(CWaveReader& reader, uint32_t request, uint8_t loops,
                                 int* trueCalls = nullptr) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> chunk(request);
    int calls = 0;
    // The limit gets the test out of the loop if the reader fails to report an end.
    while (calls < 1000) {
      // Filled with 0xAA so that silence must have been written by the reader and not left over
      // from before.
      std::memset(chunk.data(), 0xAA, request);
      const bool sound = reader.ReadWave(chunk.data(), request, &loops);
      if (!sound) {
        for (uint8_t b : chunk) EXPECT_EQ(b, 0) << "silence after the end";
        break;
      }
      ++calls;
      // A request in which the sound ends is appended whole, with its trailing silence, which is
      // why the expected data is padded to full requests. The same `loops` variable goes into each
      // call, so the reader can keep its count there.
      out.insert(out.end(), chunk.begin(), chunk.end());
    }
    if (trueCalls) *trueCalls = calls;
    return out;
  }
  std::vector<uint8_t> pcm;
};

std::vector<uint8_t> Repeat(const std::vector<uint8_t>& v, int times, size_t totalPaddedTo) {
  std::vector<uint8_t> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), v.begin(), v.end());
  out.resize(totalPaddedTo, 0);
  return out;
}

// Size and first difference instead of a dump of both buffers.
::testing::AssertionResult SameBytes(const std::vector<uint8_t>& actual,
                                     const std::vector<uint8_t>& expected) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "size " << actual.size() << ", expected " << expected.size();
  }
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      return ::testing::AssertionFailure() << "first difference at byte " << i;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(WaveReaderTest, FindsTheDataChunkWhateverComesBeforeIt) {
  const std::vector<uint8_t> info = {'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T', 2, 0, 0, 0, 'h', 'i'};
  const std::vector<uint8_t> odd = {1, 2, 3};
  struct Case {
    const char* name;
    std::vector<SChunk> chunks;
  };
  // The two odd-sized cases differ in the pad byte that RIFF asks for after an odd chunk; the walk
  // has to find the data with or without it. Where there is no format chunk the sound is taken to
  // be in the requested format already, so IsConverted is false there too.
  const Case cases[] = {
      {"fmt then data", {{"fmt ", FormatChunk(44100, 1, 16)}, {"data", pcm}}},
      {"LIST before data", {{"fmt ", FormatChunk(44100, 1, 16)}, {"LIST", info}, {"data", pcm}}},
      {"LIST first", {{"LIST", info}, {"fmt ", FormatChunk(44100, 1, 16)}, {"data", pcm}}},
      {"odd chunk, no pad", {{"fmt ", FormatChunk(44100, 1, 16)}, {"junk", odd}, {"data", pcm}}},
      {"odd chunk, RIFF pad", {{"fmt ", FormatChunk(44100, 1, 16)}, {"junk", odd, -1, true}, {"data", pcm}}},
      {"no format chunk", {{"data", pcm}}},
      {"sox's own file", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.chunks.empty()) WriteBytes("case.wav", BuildRiff(c.chunks));
    CWaveReader reader;
    ASSERT_TRUE(reader.OpenWave(c.chunks.empty() ? "tone.wav" : "case.wav", kMono));
    EXPECT_FALSE(reader.IsConverted()) << "already in the channel's format";
    EXPECT_EQ(reader.file.dataLength, static_cast<int32_t>(pcm.size()));
    reader.RewindWave(0);
    // The sound ends exactly with the second request; the third finds the end and is silence.
    EXPECT_TRUE(SameBytes(ReadAllOf(reader, 4410, 1), Repeat(pcm, 1, 3 * 4410)))
        << "byte for byte, then silence";
  }
}

TEST_F(WaveReaderTest, RefusesFilesWithoutSoundAndNeverHangs) {
  // Correct except for the tag, so the refusal can come from nothing else.
  std::vector<uint8_t> notRiff = BuildRiff({{"fmt ", FormatChunk(44100, 1, 16)}, {"data", pcm}}, "RIFX");
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The wrapping size is a trap for the chunk walk: with the 8-byte chunk header, 8 + 0xFFFFFFF8
  // is 0 in 32 bits, so the next chunk would be the same one again and the loop would not end. One
  // byte of data is refused like an empty chunk, because it is less than a 16-bit sample.
  const Case cases[] = {
      {"not RIFF", notRiff},
      {"no data chunk", BuildRiff({{"fmt ", FormatChunk(44100, 1, 16)}, {"LIST", {1, 2, 3, 4}}})},
      {"chunk size beyond the end", BuildRiff({{"fmt ", FormatChunk(44100, 1, 16)},
                                               {"LIST", {1, 2, 3, 4}, 0x7FFFFFF0},
                                               {"data", pcm}})},
      {"size that would wrap back", BuildRiff({{"LIST", {1, 2, 3, 4}, 0xFFFFFFF8}, {"data", pcm}})},
      {"empty data chunk", BuildRiff({{"fmt ", FormatChunk(44100, 1, 16)}, {"data", {}}})},
      {"half a sample", BuildRiff({{"fmt ", FormatChunk(44100, 1, 16)}, {"data", {7}}})},
      {"compressed format", BuildRiff({{"fmt ", FormatChunk(44100, 1, 4, 2)}, {"data", pcm}})},
      {"zero channels", BuildRiff({{"fmt ", FormatChunk(44100, 0, 16)}, {"data", pcm}})},
      {"header only", {'R', 'I', 'F', 'F', 0, 0}},
      {"empty file", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes("bad.wav", c.bytes);
    CWaveReader reader;
    EXPECT_FALSE(reader.OpenWave("bad.wav", kMono));
    EXPECT_FALSE(reader.IsOpen());
    uint8_t buffer[64];
    uint8_t loops = 255;
    std::memset(buffer, 0xAA, sizeof buffer);
    // A reader that failed to open still answers ReadWave: it fills the buffer with silence and
    // returns false, even with an endless loop count.
    EXPECT_FALSE(reader.ReadWave(buffer, sizeof buffer, &loops));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[63], 0);
  }
  EXPECT_TRUE(MessageBoxHistory().empty()) << "files that open but hold no sound show no box";
}

TEST_F(WaveReaderTest, DataChunkLongerThanTheFileIsCutToTheBytesThere) {
  // The header claims 1000000 bytes and the file holds 8820. The loop has to turn round at the
  // real end: two passes are 17640 bytes or four requests of 4410, and the fifth is silence.
  WriteBytes("long.wav", BuildRiff({{"fmt ", FormatChunk(44100, 1, 16)}, {"data", pcm, 1000000}}));
  CWaveReader reader;
  ASSERT_TRUE(reader.OpenWave("long.wav", kMono));
  EXPECT_EQ(reader.file.dataLength, static_cast<int32_t>(pcm.size()));
  reader.RewindWave(0);
  EXPECT_TRUE(SameBytes(ReadAllOf(reader, 4410, 2), Repeat(pcm, 2, 5 * 4410))) << "loops cleanly";
}

TEST_F(WaveReaderTest, MissingFileShowsTheFileNotFoundBox) {
  CWaveReader reader;
  EXPECT_FALSE(reader.OpenWave("se\\se_999.wav", kMono));
  // The text is the path as it was passed in, backslash included. Files that exist but hold no
  // usable sound are refused without a box.
  ASSERT_EQ(MessageBoxHistory().size(), 1u);
  EXPECT_EQ(MessageBoxHistory()[0].text, "se\\se_999.wav");
  EXPECT_EQ(MessageBoxHistory()[0].caption, Utf8ToSjis("ファイルが見つからねーっす"));
}

TEST_F(WaveReaderTest, LoopCountsPlayTheSoundThatManyTimesBackToBack) {
  // 8820 bytes of sound read in 3000-byte requests.
  struct Case {
    uint8_t loops;
    int passes;
  };
  // Loop counts 0 and 1 both mean a single pass.
  const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.loops));
    CWaveReader reader;
    ASSERT_TRUE(reader.OpenWave("tone.wav", kMono));
    reader.RewindWave(0);
    const size_t total = pcm.size() * c.passes;
    // Rounds up to full requests: three passes are 26460 bytes, padded to 27000. Since 8820 is no
    // multiple of 3000, the joins fall inside a request, where the sound has to go on from its
    // start without a gap.
    const size_t padded = (total + 2999) / 3000 * 3000;
    EXPECT_TRUE(SameBytes(ReadAllOf(reader, 3000, c.loops), Repeat(pcm, c.passes, padded)));
    EXPECT_FALSE(reader.IsOpen()) << "closed once played out";
  }
}

TEST_F(WaveReaderTest, EndlessLoopFillsARequestLongerThanTheSoundWithRepeats) {
  CWaveReader reader;
  ASSERT_TRUE(reader.OpenWave("tone.wav", kMono));
  reader.RewindWave(0);
  uint8_t loops = 255;
  std::vector<uint8_t> buffer(pcm.size() * 5 + 100);
  for (int call = 0; call < 3; ++call) {
    ASSERT_TRUE(reader.ReadWave(buffer.data(), static_cast<uint32_t>(buffer.size()), &loops));
    EXPECT_EQ(loops, 255);
  }
  // Three calls of 5 sounds + 100 bytes: the next byte is at 300 bytes into the sound.
  EXPECT_EQ(reader.file.dataPosition, 300);
  // The buffer holds the third call alone. The first two each ended 100 bytes further into the
  // sound, so this one starts at byte 200.
  for (size_t i = 0; i < buffer.size(); ++i) {
    ASSERT_EQ(buffer[i], pcm[(i + 2 * 100) % pcm.size()]) << i;
  }
}

TEST_F(WaveReaderTest, FileCutShortWhileStreamingEndsTheSoundWithSilence) {
  MakeTone("long.wav", 44100, 1, 16, 1.0, 440);
  CWaveReader reader;
  ASSERT_TRUE(reader.OpenWave("long.wav", kMono));
  reader.RewindWave(0);
  uint8_t loops = 255;
  std::vector<uint8_t> buffer(22050);
  ASSERT_TRUE(reader.ReadWave(buffer.data(), 22050, &loops));
  // Leaves 30000 bytes of sound behind the 44-byte header. The first request took 22050 of them,
  // so the second gets 7950 real bytes and silence for the rest; an endless count does not send
  // the reader back to the start of a file that came up short.
  ASSERT_EQ(truncate("long.wav", 44 + 30000), 0);
  std::memset(buffer.data(), 0xAA, buffer.size());
  EXPECT_TRUE(reader.ReadWave(buffer.data(), 22050, &loops)) << "the part still there";
  // Byte 7949 is the last one still in the file; it must no longer hold the filler.
  EXPECT_EQ(buffer[30000 - 22050 - 1] == 0xAA, false);
  for (size_t i = 30000 - 22050; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0) << i;
  EXPECT_FALSE(reader.ReadWave(buffer.data(), 22050, &loops));
  ASSERT_EQ(unlink("long.wav"), 0);
}

TEST_F(WaveReaderTest, OtherFormatsAreConvertedToTheChannelsFormat) {
  struct Case {
    const char* name;
    int rate, channels, bits;
    const char* encoding;
    SPcmFormat target;
  };
  const Case cases[] = {
      {"22050 Hz voice", 22050, 1, 16, "signed-integer", kMono},
      {"8-bit effect", 44100, 1, 8, "unsigned-integer", kMono},
      {"stereo effect", 44100, 2, 16, "signed-integer", kMono},
      {"mono music", 44100, 1, 16, "signed-integer", kStereo},
      {"48 kHz 24-bit music", 48000, 2, 24, "signed-integer", kStereo},
      {"float effect", 32000, 1, 32, "floating-point", kMono},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeTone("other.wav", c.rate, c.channels, c.bits, 1.0, 441, 0.5, c.encoding);
    CWaveReader reader;
    ASSERT_TRUE(reader.OpenWave("other.wav", c.target));
    EXPECT_TRUE(reader.IsConverted());
    const int block = c.target.BlockAlign();
    // Streamed in segments, the sound is what the resampler makes of the whole file at once,
    // played twice with a loop count of 2.
    const SPcmFormat source{c.rate, c.channels,
                            c.bits == 8    ? PcmSampleU8
                            : c.bits == 24 ? PcmSampleS24
                            : c.bits == 32 ? PcmSampleF32
                                           : PcmSampleS16};
    Run("sox other.wav -t raw other.raw");
    const std::vector<uint8_t> raw = ReadBytes("other.raw");
    std::vector<uint8_t> bytes;
    // The reference converts the file in one go; Drain then adds the tail the converter still
    // holds back.
    CPcmConverter whole;
    ASSERT_TRUE(whole.Open(source, c.target));
    ASSERT_TRUE(whole.Convert(raw.data(), uint32_t(raw.size() / source.BlockAlign()), bytes));
    ASSERT_TRUE(whole.Drain(bytes));
    EXPECT_NEAR(double(bytes.size()), 44100.0 * block, 64.0 * block) << "one second at 44100 Hz";
    reader.RewindWave(0);
    const std::vector<uint8_t> streamed = ReadAllOf(reader, 22050, 2);
    // Both passes must equal the same reference, so the converter's tail has to come out at the
    // end of the first pass and the second must not be coloured by it.
    EXPECT_TRUE(SameBytes(streamed, Repeat(bytes, 2, streamed.size())));
    // At most one request of padding. The subtraction is unsigned, so a stream shorter than two
    // passes wraps to a huge number and fails too, although Repeat would have cut the expected
    // bytes to match.
    EXPECT_LE(streamed.size() - 2 * bytes.size(), 22050u);
    std::vector<int16_t> samples = Samples16(bytes);
    std::vector<int16_t> first;
    for (size_t i = 0; i < samples.size(); i += c.target.channels) first.push_back(samples[i]);
    // 441 Hz for one second: 882 sign changes, at the right speed whatever the source rate.
    EXPECT_NEAR(ZeroCrossings(first), 882, 6);
    // A sine at half of full scale has an RMS of 16383.5 / sqrt(2), about 11585; 1000 samples at
    // either end are left out.
    EXPECT_NEAR(Rms(first, 1000, first.size() - 1000), 0.5 * 32767 / std::sqrt(2.0), 800)
        << "the level is kept";
    if (c.target.channels == 2) {
      for (size_t i = 0; i + 1 < samples.size(); i += 2) ASSERT_NEAR(samples[i], samples[i + 1], 2);
    }
  }
}
