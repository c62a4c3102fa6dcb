// The Ogg source on vorbisfile, from disk and from memory, and the memory source's callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "SoundFixture.h"
#include "platform/MessageBox.h"
#include "sound/MemorySource.h"
#include "sound/OggStream.h"

namespace {

// Decodes generated Ogg files through COggStream and compares the PCM with a reference. For the
// fixture tests, SetUp encodes a 0.6 s mono voice, keeps the encoded file in bytes and one full
// disk decode in once; most comparisons are made against these two. Segments and loops are checked
// byte by byte, damaged copies only for how they end, and converted files by length, pitch and
// level. The last test drives the memory source's callbacks without a stream.
const SPcmFormat kVoice{44100, 1, PcmSampleS16};
const SPcmFormat kMusic{44100, 2, PcmSampleS16};
constexpr uint32_t kSegment = 22050;  // a quarter second of the mono channels

// Allocates at least one byte, so empty input still gives the source a usable pointer. The copy is
// skipped then because data() of an empty vector may be null.
std::unique_ptr<uint8_t[]> Copy(const std::vector<uint8_t>& v) {
  std::unique_ptr<uint8_t[]> p(new uint8_t[v.size() ? v.size() : 1]);
  if (!v.empty()) std::memcpy(p.get(), v.data(), v.size());
  return p;
}

class OggStreamTest : public CSoundFixtureDir {
 protected:
  void SetUp() override {
    CSoundFixtureDir::SetUp();
    MakeOgg("voice/00001.ogg", 44100, 1, 0.6, 440);
    bytes = ReadBytes("voice/00001.ogg");
    // The whole stream once, as vorbisfile decodes it.
    COggStream stream(kVoice);
    ASSERT_TRUE(stream.OpenFile("voice\\00001.ogg"));
    std::vector<uint8_t> chunk(8192);
    for (;;) {
      // A short read is not the end: only 0 ends the loop, and a negative count fails the setup.
      const int32_t n = stream.ReadPcm(chunk.data(), 8192);
      ASSERT_GE(n, 0);
      if (n == 0) break;
      once.insert(once.end(), chunk.begin(), chunk.begin() + n);
    }
  }
  // Hands the source its own copy, since closing the stream or failing to open it frees the
  // source's data while bytes has to stay usable.
  bool OpenFromMemory(COggStream& stream, CMemorySource& source, const std::vector<uint8_t>& data) {
    source.SetData(Copy(data), static_cast<uint32_t>(data.size()));
    return stream.OpenMemory(&source);
  }
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> once;
};

}  // namespace

TEST_F(OggStreamTest, DecodesTheWholeVoiceFromDiskAndFromMemoryAlike) {
  EXPECT_EQ(once.size(), 26460u * 2) << "0.6 s of 16-bit mono";
  COggStream stream(kVoice);
  CMemorySource source;
  ASSERT_TRUE(OpenFromMemory(stream, source, bytes));
  EXPECT_EQ(stream.Kind(), kOggSourceMemory);
  EXPECT_FALSE(stream.IsConverted());
  std::vector<uint8_t> fromMemory(once.size() + 100);
  EXPECT_EQ(stream.ReadPcm(fromMemory.data(), static_cast<uint32_t>(fromMemory.size())),
            static_cast<int32_t>(once.size()));
  fromMemory.resize(once.size());
  EXPECT_EQ(fromMemory, once);
  EXPECT_TRUE(stream.Close());
  EXPECT_EQ(source.Data(), nullptr) << "closing the stream frees the file's bytes";
  EXPECT_EQ(source.Size(), 0u);
}

TEST_F(OggStreamTest, ShortVoiceInATwoSecondBufferFillsThreeSegmentsThenSilence) {
  COggStream stream(kVoice);
  CMemorySource source;
  ASSERT_TRUE(OpenFromMemory(stream, source, bytes));
  uint8_t loops = 1;
  // Eight segments make 176400 bytes, two seconds. The 0xAA fill exposes bytes that ReadSegment
  // leaves unwritten, so the zeros checked below must have been written by it.
  std::vector<uint8_t> buffer(8 * kSegment, 0xAA);
  bool flags[8];
  // The result is true while a segment holds some sound: segments 0 and 1 take 44100 bytes,
  // segment 2 the last 8820 followed by 13230 zeros, and the rest are silence.
  for (int i = 0; i < 8; ++i) flags[i] = stream.ReadSegment(buffer.data() + i * kSegment, kSegment, &loops);
  // 0.6 s = 52920 bytes: segments 0 and 1 full, segment 2 holds the tail.
  const bool expected[8] = {true, true, true, false, false, false, false, false};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(flags[i], expected[i]) << i;
  EXPECT_TRUE(std::equal(once.begin(), once.end(), buffer.begin()));
  for (size_t i = once.size(); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0) << i;
  EXPECT_EQ(loops, 0);
}

TEST_F(OggStreamTest, LoopCountsRepeatTheStreamWithoutAGap) {
  struct Case {
    uint8_t loops;
    int passes;
  };
  // A count of 0 plays once, as 1 does in the test above; larger counts are the total number of
  // passes, not the extra ones.
  for (const Case c : {Case{0, 1}, Case{2, 2}, Case{3, 3}}) {
    SCOPED_TRACE(int(c.loops));
    COggStream stream(kVoice);
    ASSERT_TRUE(stream.OpenFile("voice\\00001.ogg"));
    EXPECT_EQ(stream.Kind(), kOggSourceFile);
    uint8_t loops = c.loops;
    // Even three passes (158760 of 212680 bytes) end inside the buffer, so one call has to cross
    // the loop points itself.
    std::vector<uint8_t> buffer(4 * once.size() + 1000, 0xAA);
    EXPECT_TRUE(stream.ReadSegment(buffer.data(), static_cast<uint32_t>(buffer.size()), &loops));
    for (int p = 0; p < c.passes; ++p) {
      ASSERT_TRUE(std::equal(once.begin(), once.end(), buffer.begin() + p * once.size())) << p;
    }
    for (size_t i = c.passes * once.size(); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0) << i;
    EXPECT_FALSE(stream.ReadSegment(buffer.data(), 100, &loops)) << "nothing left";
  }
}

TEST_F(OggStreamTest, EndlessLoopKeepsDelivering) {
  COggStream stream(kVoice);
  CMemorySource source;
  ASSERT_TRUE(OpenFromMemory(stream, source, bytes));
  // 255 means endless: unlike the other counts it is not used up, as the last check shows.
  uint8_t loops = 255;
  std::vector<uint8_t> buffer(kSegment);
  size_t position = 0;
  for (int i = 0; i < 20; ++i) {  // five seconds: more than eight passes
    ASSERT_TRUE(stream.ReadSegment(buffer.data(), kSegment, &loops));
    for (size_t k = 0; k < kSegment; k += 997) {
      // The position wraps at the stream length: in segment 2, k = 8973 gives 44100 + 8973 =
      // 53073, which is byte 153 of the second pass.
      ASSERT_EQ(buffer[k], once[(position + k) % once.size()]) << i << " " << k;
    }
    position += kSegment;
  }
  EXPECT_EQ(loops, 255);
}

TEST_F(OggStreamTest, BrokenStreamsFailOrEndWithoutHanging) {
  std::vector<uint8_t> garbage(5000);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 7919 >> 3);
  std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + bytes.size() / 2);
  std::vector<uint8_t> corrupted = bytes;
  for (size_t i = corrupted.size() / 3; i < corrupted.size() / 3 + 400; ++i) corrupted[i] ^= 0x5A;
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  };
  const Case cases[] = {{"garbage", garbage},
                        {"empty", {}},
                        {"header only", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 60)},
                        {"truncated", truncated},
                        {"corrupted", corrupted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COggStream stream(kVoice);
    CMemorySource source;
    // Both outcomes are accepted, because damaged data may be refused at once or played in part. A
    // refusal must leave the stream closed and the source without data.
    if (!OpenFromMemory(stream, source, c.data)) {
      EXPECT_FALSE(stream.IsOpen());
      EXPECT_EQ(source.Data(), nullptr) << "a source that did not open is freed";
      continue;
    }
    // With an endless count the loop can't end by running out of passes, so a stream that kept
    // rewinding would reach the limit of 40 segments, ten seconds of sound.
    uint8_t loops = 255;
    std::vector<uint8_t> buffer(kSegment);
    int segments = 0;
    while (segments < 40 && stream.ReadSegment(buffer.data(), kSegment, &loops)) ++segments;
    EXPECT_LT(segments, 40) << "a broken stream must end even when looped endlessly";
  }
  COggStream stream(kVoice);
  CMemorySource source;
  ASSERT_FALSE(OpenFromMemory(stream, source, garbage));
  EXPECT_FALSE(stream.OpenFile("voice\\missing.ogg"));
  EXPECT_TRUE(MessageBoxHistory().empty() || MessageBoxHistory().back().text != "voice\\missing.ogg")
      << "the Ogg disk source is quiet";
  uint8_t loops = 1;
  uint8_t buffer[16];
  std::memset(buffer, 0xAA, sizeof buffer);
  // The call reports no sound yet still zeroes the buffer, so old contents are not left in it.
  EXPECT_FALSE(stream.ReadSegment(buffer, 16, &loops)) << "a closed stream holds nothing";
  EXPECT_EQ(buffer[15], 0);
  EXPECT_TRUE(stream.ReadSegment(buffer, 0, &loops)) << "an empty request is always met";
}

TEST_F(OggStreamTest, OtherRatesAndChannelCountsAreConverted) {
  struct Case {
    const char* name;
    int rate, channels;
    SPcmFormat target;
  };
  const Case cases[] = {{"22050 Hz voice", 22050, 1, kVoice},
                        {"stereo voice", 44100, 2, kVoice},
                        {"mono music", 44100, 1, kMusic},
                        {"48 kHz music", 48000, 2, kMusic}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeOgg("other.ogg", c.rate, c.channels, 1.0, 441);
    COggStream stream(c.target);
    ASSERT_TRUE(stream.OpenFile("other.ogg"));
    EXPECT_TRUE(stream.IsConverted());
    const uint32_t block = static_cast<uint32_t>(c.target.BlockAlign());
    std::vector<uint8_t> buffer(2 * 44100 * block);
    uint8_t loops = 1;
    EXPECT_TRUE(stream.ReadSegment(buffer.data(), static_cast<uint32_t>(buffer.size()), &loops));
    std::vector<int16_t> samples = Samples16(buffer);
    std::vector<int16_t> first;
    for (size_t i = 0; i < samples.size(); i += c.target.channels) first.push_back(samples[i]);
    size_t end = first.size();
    while (end > 0 && first[end - 1] == 0) --end;
    EXPECT_NEAR(double(end), 44100.0, 200.0) << "one second at 44100 Hz";
    // A sine crosses zero twice per cycle: 441 Hz for one second gives 882.
    EXPECT_NEAR(ZeroCrossings(std::vector<int16_t>(first.begin(), first.begin() + end)), 882, 8);
    // A sine's RMS is its peak over the square root of 2, here about 11585. Skipping 2000 samples
    // at each end keeps edge effects out.
    EXPECT_NEAR(Rms(first, 2000, end - 2000), 0.5 * 32767 / std::sqrt(2.0), 900);
  }
}

TEST(MemorySource, CallbacksFollowTheStdioRules) {
  CMemorySource source;
  std::unique_ptr<uint8_t[]> data(new uint8_t[10]);
  for (int i = 0; i < 10; ++i) data[i] = static_cast<uint8_t>(i);
  source.SetData(std::move(data), 10);
  uint8_t out[16] = {};
  EXPECT_EQ(CMemorySource::Read(out, 1, 4, &source), 4u);
  EXPECT_EQ(out[3], 3);
  EXPECT_EQ(CMemorySource::Tell(&source), 4);
  // Six bytes hold one whole item of 4, so the position moves to 8 and the last two bytes stay for
  // the next read.
  EXPECT_EQ(CMemorySource::Read(out, 4, 2, &source), 1u) << "whole items only: 6 bytes left";
  EXPECT_EQ(CMemorySource::Tell(&source), 8);
  EXPECT_EQ(CMemorySource::Read(out, 1, 100, &source), 2u);
  EXPECT_EQ(CMemorySource::Read(out, 1, 100, &source), 0u);
  struct Case {
    int64_t offset;
    int origin;
    int result;
    long position;
  };
  // Each seek starts where the one before left the position, so the rows can't be reordered.
  // Seeking to the end, 10, is allowed; a target below 0 or above 10 returns -1 and leaves the
  // position alone.
  const Case seeks[] = {{0, SEEK_END, 0, 10},  {3, SEEK_SET, 0, 3},   {2, SEEK_CUR, 0, 5},
                        {-5, SEEK_CUR, 0, 0},  {11, SEEK_SET, -1, 0}, {1, SEEK_END, -1, 0},
                        {-1, SEEK_SET, -1, 0}, {-11, SEEK_END, -1, 0}, {-4, SEEK_END, 0, 6}};
  for (const Case& c : seeks) {
    EXPECT_EQ(CMemorySource::Seek(&source, c.offset, c.origin), c.result) << c.offset << " " << c.origin;
    EXPECT_EQ(CMemorySource::Tell(&source), c.position) << c.offset << " " << c.origin;
  }
  EXPECT_EQ(CMemorySource::Close(&source), 0);
  EXPECT_EQ(source.Data(), nullptr);
  EXPECT_EQ(source.Size(), 0u);
  EXPECT_EQ(CMemorySource::Read(out, 1, 1, &source), 0u);
  EXPECT_EQ(CMemorySource::Read(out, 1, 1, nullptr), 0u) << "no source reads nothing";
  EXPECT_EQ(CMemorySource::Seek(nullptr, 0, SEEK_SET), -1);
  EXPECT_EQ(CMemorySource::Close(nullptr), -1);
  EXPECT_EQ(CMemorySource::Tell(nullptr), -1);
}
