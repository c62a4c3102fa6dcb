// The packing of the explorer's kept states: bytes with zero runs of every length come back as
// they were, mostly-zero bytes take a small part of their size, and packed bytes that do not
// unpack to the size asked for are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "app/ZeroRuns.h"

namespace {

std::vector<uint8_t> Pack(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> packed;
  PackZeroRuns(bytes.data(), bytes.size(), packed);
  return packed;
}

TEST(ZeroRuns, EveryMixOfRunsComesBack) {
  std::mt19937 random(5);
  std::vector<std::vector<uint8_t>> inputs = {{}, {0}, {7}, std::vector<uint8_t>(300, 0), std::vector<uint8_t>(300, 9)};
  for (int n = 0; n < 200; ++n) {
    std::vector<uint8_t> bytes;
    // Runs of zeros and of other bytes, from one byte to past what one length byte holds.
    while (bytes.size() < 3000) {
      const size_t run = 1 + random() % (random() % 4 == 0 ? 300 : 6);
      const bool zeros = random() % 2 == 0;
      for (size_t i = 0; i < run; ++i) bytes.push_back(zeros ? 0 : uint8_t(1 + random() % 255));
    }
    inputs.push_back(bytes);
  }
  for (const std::vector<uint8_t>& bytes : inputs) {
    const std::vector<uint8_t> packed = Pack(bytes);
    std::vector<uint8_t> out(bytes.size(), 0xEE);
    ASSERT_TRUE(UnpackZeroRuns(packed, out.data(), out.size())) << bytes.size();
    ASSERT_EQ(out, bytes);
  }
}

TEST(ZeroRuns, MostlyZeroBytesPackSmall) {
  std::vector<uint8_t> bytes(16384, 0);
  for (size_t i = 0; i < bytes.size(); i += 512) bytes[i] = uint8_t(i / 512 + 1);
  EXPECT_LT(Pack(bytes).size(), bytes.size() / 50);
}

TEST(ZeroRuns, PackedBytesOfAnotherSizeAreRefused) {
  std::vector<uint8_t> bytes(100, 0);
  bytes[10] = 3;
  bytes[99] = 4;
  const std::vector<uint8_t> packed = Pack(bytes);
  std::vector<uint8_t> out(200);
  EXPECT_FALSE(UnpackZeroRuns(packed, out.data(), 99));
  EXPECT_FALSE(UnpackZeroRuns(packed, out.data(), 101));
  for (size_t cut = 0; cut < packed.size(); ++cut) {
    const std::vector<uint8_t> shorter(packed.begin(), packed.begin() + long(cut));
    EXPECT_FALSE(UnpackZeroRuns(shorter, out.data(), 100)) << cut;
  }
  // A length that claims more than the packed bytes hold.
  EXPECT_FALSE(UnpackZeroRuns({0xFF, 0xFF, 0x03, 1, 2}, out.data(), 100));
}

}  // namespace
