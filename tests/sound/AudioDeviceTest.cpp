// The mixer of the audio device and the headless output, with real buffers and real files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/AudioDevice.h"
#include "platform/headless/AudioVirtualOutput.h"
#include "platform/headless/AudioWaveWriter.h"

namespace {

// Writes the samples from the start of the buffer, low byte first, and expects the region in one
// piece. The ASSERT macros need a void function, and a failure leaves only this helper, not the
// calling test.
void Fill16(CAudioBuffer& buffer, const std::vector<int16_t>& samples) {
  uint8_t* p1 = nullptr;
  uint8_t* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  ASSERT_TRUE(buffer.Lock(0, bytes, &p1, &n1, &p2, &n2));
  ASSERT_EQ(n1, bytes);
  for (size_t i = 0; i < samples.size(); ++i) {
    p1[2 * i] = static_cast<uint8_t>(samples[i]);
    // The cast to unsigned comes before the shift so that a negative sample gives its plain high
    // byte: -100 is 0xFF9C and is stored as 9C, FF.
    p1[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8);
  }
  ASSERT_TRUE(buffer.Unlock(p1, n1, p2, n2));
}

// The caller must keep start + (n - 1) * stepBy within 16 bits, or the cast changes the value.
std::vector<int16_t> Ramp(size_t n, int start, int stepBy) {
  std::vector<int16_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<int16_t>(start + static_cast<int>(i) * stepBy);
  return v;
}

std::vector<int16_t> MixFrames(CAudioDevice& device, int frames) {
  // Prefilled with a value that isn't silence, so a frame that Mix leaves unwritten shows up in
  // the comparison.
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
  device.Mix(out.data(), frames);
  return out;
}

}  // namespace

TEST(AudioDevice, MonoBufferAtFullLevelIsCopiedToBothChannelsExactly) {
  CAudioDevice device;
  auto buffer = device.CreateBuffer(44100, 1, 16, 200);
  ASSERT_TRUE(buffer);
  // Runs from -30000 to -30000 + 99 * 601 = 29499, nearly the whole 16-bit range; 100 samples fill
  // the 200 bytes exactly.
  const auto ramp = Ramp(100, -30000, 601);
  Fill16(*buffer, ramp);
  ASSERT_TRUE(buffer->Play(true));
  const auto out = MixFrames(device, 100);
  for (size_t i = 0; i < ramp.size(); ++i) {
    ASSERT_EQ(out[2 * i], ramp[i]) << i;
    ASSERT_EQ(out[2 * i + 1], ramp[i]) << i;
  }
}

TEST(AudioDevice, StereoBufferKeepsItsChannels) {
  CAudioDevice device;
  auto buffer = device.CreateBuffer(44100, 2, 16, 16);
  ASSERT_TRUE(buffer);
  Fill16(*buffer, {100, -100, 200, -200, 300, -300, 400, -400});
  buffer->Play(true);
  const auto out = MixFrames(device, 4);
  EXPECT_EQ(out, (std::vector<int16_t>{100, -100, 200, -200, 300, -300, 400, -400}));
}

TEST(AudioDevice, EightBitSamplesAreUnsignedAroundTheMiddle) {
  CAudioDevice device;
  auto buffer = device.CreateBuffer(44100, 1, 8, 3);
  ASSERT_TRUE(buffer);
  uint8_t* p = nullptr;
  uint32_t n = 0;
  ASSERT_TRUE(buffer->Lock(0, 3, &p, &n, nullptr, nullptr));
  EXPECT_EQ(p[0], 128) << "a new 8-bit buffer holds silence";
  p[0] = 128;
  p[1] = 255;
  p[2] = 0;
  buffer->Play(true);
  const auto out = MixFrames(device, 3);
  // Each byte becomes (value - 128) * 256: 128 gives 0, 255 gives 127 * 256 = 32512, and 0 gives
  // -32768.
  EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 32512, 32512, -32768, -32768}));
}

TEST(AudioDevice, AttenuationScalesByTwentyLogTen) {
  struct Case {
    int32_t hundredthsDb;
    double factor;
  };
  // The factor is 10^(hundredthsDb / 2000), so -602 gives about 0.5 and -2000 gives 0.1. From
  // -10000 down the expected result is silence, and a positive value is held at full level instead
  // of amplifying.
  const Case cases[] = {{0, 1.0}, {-602, 0.5}, {-1204, 0.25}, {-249, 0.75}, {-2000, 0.1},
                        {-10000, 0.0}, {-20000, 0.0}, {500, 1.0}};
  for (const Case& c : cases) {
    CAudioDevice device;
    auto buffer = device.CreateBuffer(44100, 1, 16, 2);
    Fill16(*buffer, {20000});
    buffer->SetVolume(c.hundredthsDb);
    buffer->Play(true);
    const auto out = MixFrames(device, 1);
    // Allows 0.2 percent for the rounded decibel values plus one step for integer rounding: at
    // -249 that is 15000 give or take 31.
    EXPECT_NEAR(out[0], 20000 * c.factor, 20000 * c.factor * 0.002 + 1) << c.hundredthsDb;
    EXPECT_EQ(out[0], out[1]);
  }
  CAudioDevice device;
  auto buffer = device.CreateBuffer(44100, 1, 16, 2);
  buffer->SetVolume(-20000);
  EXPECT_EQ(buffer->Volume(), kAudioVolumeMin);
  buffer->SetVolume(300);
  EXPECT_EQ(buffer->Volume(), kAudioVolumeMax);
}

TEST(AudioDevice, PlayingBuffersAreSummedAndSaturated) {
  CAudioDevice device;
  auto a = device.CreateBuffer(44100, 1, 16, 6);
  auto b = device.CreateBuffer(44100, 1, 16, 6);
  auto stopped = device.CreateBuffer(44100, 1, 16, 6);
  Fill16(*a, {30000, -30000, 1000});
  Fill16(*b, {30000, -30000, -3000});
  Fill16(*stopped, {5, 5, 5});
  a->Play(true);
  b->Play(true);
  const auto out = MixFrames(device, 3);
  // The sums 60000 and -60000 are held at the 16-bit limits instead of wrapping round, while 1000
  // - 3000 = -2000 passes unchanged. The fives of the buffer that never plays must not show: they
  // would turn -2000 into -1995.
  EXPECT_EQ(out, (std::vector<int16_t>{32767, 32767, -32768, -32768, -2000, -2000}));
}

TEST(AudioDevice, LoopingBufferWrapsAndOneShotStopsWithSilenceAfter) {
  CAudioDevice device;
  auto loop = device.CreateBuffer(44100, 1, 16, 8);
  Fill16(*loop, {1, 2, 3, 4});
  loop->Play(true);
  auto out = MixFrames(device, 10);
  std::vector<int16_t> left;
  for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  // The 8 bytes are four mono frames, so ten output frames make two full passes and two frames of
  // a third.
  EXPECT_EQ(left, (std::vector<int16_t>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2}));
  uint32_t cursor = 99;
  ASSERT_TRUE(loop->GetCurrentPosition(&cursor));
  // The cursor counts bytes, not frames: two frames of 2 bytes are 4.
  EXPECT_EQ(cursor, 4u) << "two frames into the third pass";
  EXPECT_TRUE(loop->IsPlaying());

  // Mix sums every playing buffer, so the loop has to stop or its samples would be added to those
  // of the one-shot.
  loop->Stop();
  auto once = device.CreateBuffer(44100, 1, 16, 8);
  Fill16(*once, {7, 8, 9, 10});
  once->Play(false);
  out = MixFrames(device, 6);
  EXPECT_EQ(out, (std::vector<int16_t>{7, 7, 8, 8, 9, 9, 10, 10, 0, 0, 0, 0}));
  EXPECT_FALSE(once->IsPlaying());
}

TEST(AudioDevice, StopKeepsTheCursorAndSetCurrentPositionMovesIt) {
  CAudioDevice device;
  auto buffer = device.CreateBuffer(44100, 1, 16, 8);
  Fill16(*buffer, {1, 2, 3, 4});
  buffer->Play(true);
  MixFrames(device, 3);
  buffer->Stop();
  // A stopped buffer gives silence and its cursor stands still: it is at byte 6 after three
  // frames, before and after this mix.
  EXPECT_EQ(MixFrames(device, 2), (std::vector<int16_t>{0, 0, 0, 0}));
  uint32_t cursor = 0;
  buffer->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, 6u);
  buffer->Play(true);
  // Play goes on from the kept cursor: the fourth sample, then round to the first.
  EXPECT_EQ(MixFrames(device, 2), (std::vector<int16_t>{4, 4, 1, 1}));
  EXPECT_TRUE(buffer->SetCurrentPosition(5)) << "rounded down to a whole frame";
  // Byte 5 is rounded down to 4, the start of the third frame, whose sample is 3.
  EXPECT_EQ(MixFrames(device, 1), (std::vector<int16_t>{3, 3}));
  // The buffer is 8 bytes long, so 7 is the last valid offset.
  EXPECT_FALSE(buffer->SetCurrentPosition(8));
}

TEST(AudioDevice, OtherRatesStepThroughTheBufferAtTheirSpeed) {
  CAudioDevice device;
  auto buffer = device.CreateBuffer(22050, 1, 16, 8);
  Fill16(*buffer, {10, 20, 30, 40});
  buffer->Play(true);
  const auto out = MixFrames(device, 8);
  std::vector<int16_t> left;
  for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  // At half the device's rate each source frame fills two output frames. Samples are repeated, not
  // interpolated, which would put 15 between 10 and 20.
  EXPECT_EQ(left, (std::vector<int16_t>{10, 10, 20, 20, 30, 30, 40, 40}));
}

TEST(AudioDevice, LockHandsOutTheWrappedRegionInTwoParts) {
  CAudioDevice device;
  auto buffer = device.CreateBuffer(44100, 1, 16, 100);
  uint8_t* p1 = nullptr;
  uint8_t* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // From offset 90 only 10 of the 30 bytes fit before the end at 100; the other 20 continue at the
  // start of the buffer. So p2 is the buffer's first byte and p1 lies 90 beyond it.
  ASSERT_TRUE(buffer->Lock(90, 30, &p1, &n1, &p2, &n2));
  EXPECT_EQ(n1, 10u);
  EXPECT_EQ(n2, 20u);
  EXPECT_EQ(p2 + 90, p1);
  // A region that doesn't wrap must clear the second part, which still holds the values of the
  // lock before.
  ASSERT_TRUE(buffer->Lock(10, 20, &p1, &n1, &p2, &n2));
  EXPECT_EQ(n1, 20u);
  EXPECT_EQ(p2, nullptr);
  EXPECT_EQ(n2, 0u);
  // Refused are an offset at the end of the buffer, a length beyond its size, and an empty region.
  EXPECT_FALSE(buffer->Lock(100, 1, &p1, &n1, &p2, &n2));
  EXPECT_FALSE(buffer->Lock(0, 101, &p1, &n1, &p2, &n2));
  EXPECT_FALSE(buffer->Lock(0, 0, &p1, &n1, &p2, &n2));
}

TEST(AudioDevice, RefusesFormatsItCannotMix) {
  struct Case {
    int rate, channels, bits;
    uint32_t size;
  };
  // Each row breaks one rule: the channels must be 1 or 2, the bits 8 or 16, the rate neither 0
  // nor 1000000, and the size a nonzero multiple of the frame. A 16-bit stereo frame takes 4
  // bytes, so 3 fails.
  const Case bad[] = {{44100, 0, 16, 100}, {44100, 3, 16, 100}, {44100, 1, 12, 100},
                      {44100, 1, 24, 100}, {0, 1, 16, 100},     {44100, 2, 16, 3},
                      {44100, 1, 16, 0},   {1000000, 1, 16, 100}};
  CAudioDevice device;
  for (const Case& c : bad) {
    EXPECT_FALSE(device.CreateBuffer(c.rate, c.channels, c.bits, c.size))
        << c.rate << " " << c.channels << " " << c.bits << " " << c.size;
  }
  // One second of 16-bit stereo, 44100 * 4 bytes, is accepted by the same device after all the
  // refusals.
  EXPECT_TRUE(device.CreateBuffer(44100, 2, 16, 176400));
}

TEST(AudioDevice, IsAcquiredByOneUserAtATime) {
  CAudioDevice device;
  EXPECT_TRUE(device.Acquire());
  EXPECT_FALSE(device.Acquire());
  device.Release();
  EXPECT_TRUE(device.Acquire());
}

TEST(AudioVirtualOutput, InstallsItselfAndAdvancesOneTickThenServices) {
  // The installed device is shared by the whole process, so this holds only if no earlier test
  // left an output alive.
  EXPECT_EQ(GetAudioDevice(), nullptr);
  {
    CAudioVirtualOutput output;
    EXPECT_EQ(GetAudioDevice(), &output.Device());
    auto buffer = output.Device().CreateBuffer(44100, 1, 16, 44100 * 2);
    std::vector<int16_t> tone(44100);
    // Each value is its frame number modulo 100, so a mixed sample tells which frame it came from.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(i % 100);
    Fill16(*buffer, tone);
    buffer->Play(true);
    uint32_t cursorSeenByHook = 0;
    output.Device().SetServiceHook([&] { buffer->GetCurrentPosition(&cursorSeenByHook); });
    output.AdvanceTick();
    EXPECT_EQ(output.LastMix().size(), 2u * kAudioFramesPerTick);
    // The cursor is in bytes and a mono 16-bit frame has 2; a hook run before the mix would have
    // seen 0.
    EXPECT_EQ(cursorSeenByHook, 2u * kAudioFramesPerTick) << "the hook runs after the mix";
    // The mix is interleaved, so index 2 * 1763 is the left sample of frame 1763, and the value
    // must be 63.
    EXPECT_EQ(output.LastMix()[2 * 1763], 1763 % 100);
    output.AdvanceTick();
    EXPECT_EQ(output.FramesMixed(), 2u * kAudioFramesPerTick);
    // The hook refers to locals of this block that are destroyed before the output, so it is
    // removed while they still exist.
    output.Device().SetServiceHook(nullptr);
  }
  EXPECT_EQ(GetAudioDevice(), nullptr);
}

TEST(AudioVirtualOutput, WritesAWaveFileThatSoxReads) {
  const std::string path = std::string(VELMORA_BINARY_DIR) + "/tests/sound/virtual-out.wav";
  {
    CAudioVirtualOutput output;
    ASSERT_TRUE(output.OpenWaveFile(path));
    auto buffer = output.Device().CreateBuffer(44100, 1, 16, 4);
    Fill16(*buffer, {1000, -1000});
    buffer->Play(true);
    for (int i = 0; i < 25; ++i) output.AdvanceTick();  // one second
  }
  // soxi prints one value for each option, so the order -r -c -b -s fixes the order in which the
  // values are read back below.
  const std::string cmd = "for o in -r -c -b -s; do soxi $o '" + path + "'; done > '" + path +
                          ".txt' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream info(path + ".txt");
  std::string rate, channels, bits, samples;
  info >> rate >> channels >> bits >> samples;
  EXPECT_EQ(rate, "44100");
  EXPECT_EQ(channels, "2");
  EXPECT_EQ(bits, "16");
  EXPECT_EQ(samples, "44100");
  std::ifstream wav(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
  // A 44-byte header, then 4 bytes for each of the 44100 stereo frames.
  ASSERT_EQ(bytes.size(), 44u + 44100u * 4u);
  EXPECT_EQ(bytes[44] | (bytes[45] << 8), 1000);
  // Bytes 44 to 47 are the first frame, left and right, so the second frame's left sample starts
  // at 48. Its bytes join to 64536, which the cast turns back into -1000.
  EXPECT_EQ(static_cast<int16_t>(bytes[48] | (bytes[49] << 8)), -1000);
}

TEST(AudioVirtualOutput, WaveWriterFailsCleanlyOnAPathItCannotCreate) {
  CAudioWaveWriter writer;
  EXPECT_FALSE(writer.Open("/nonexistent-dir/x.wav"));
  // One stereo frame, two samples; after a failed Open, Write must report failure too.
  const int16_t s[2] = {0, 0};
  EXPECT_FALSE(writer.Write(s, 1));
}
