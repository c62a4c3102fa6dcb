/*
 * Tests the LZSS encoder and decoder, mostly by comparing them byte for byte with the plain
 * reference codec. Generators build inputs of different character, from random noise to long runs.
 * The encoder tests pass these to a shared check that encodes with both encoders, compares the
 * streams, then decodes the result back to the input. Decoder tests use hand-written streams and
 * arbitrary bytes, since damaged or cut streams must also give a defined result. Generators seed
 * std::mt19937 with fixed numbers and reduce its output with plain arithmetic, so a failing input
 * comes back identical on the next run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "LzssReference.h"
#include "resources/Lzss.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const Bytes& input) {
  // A stream of literals costs one flag byte per eight bytes, so twice the input plus one leaves
  // ample room; the extra byte keeps the buffer non-empty for empty input.
  Bytes out(input.size() * 2 + 1);
  uint32_t length = 0xFFFFFFFF;
  bool ok = LzssEncode(input.data(), uint32_t(input.size()), out.data(), &length);
  EXPECT_EQ(ok, !input.empty());
  // Relies on the encoder setting the length even when it returns false. If it did not, the start
  // value 0xFFFFFFFF would ask for a resize of about 4 GB.
  out.resize(length);
  return out;
}

// Decodes into a buffer with guard bytes behind capacity and checks that they stay untouched.
Bytes Decode(const Bytes& stream, uint32_t capacity, bool* fits = nullptr, uint32_t* written = nullptr) {
  Bytes out(capacity + 64, 0xA5);
  uint32_t count = 0;
  bool ok = LzssDecodeCounted(stream.data(), uint32_t(stream.size()), out.data(), capacity, &count);
  for (size_t i = capacity; i < out.size(); ++i) EXPECT_EQ(out[i], 0xA5) << "written past the capacity at " << i;
  EXPECT_LE(count, capacity);
  // Bytes between the decoded end and the capacity must keep the fill too, so a decoder that
  // copies in larger blocks may not spill even inside the buffer.
  for (size_t i = count; i < capacity; ++i) EXPECT_EQ(out[i], 0xA5) << "written past the decoded end at " << i;
  if (fits) *fits = ok;
  if (written) *written = count;
  out.resize(count);
  return out;
}

Bytes Text(size_t size, unsigned seed) {
  static const char* words[] = {"the", "engine", "plays", "a", "story", "written", "as", "text", "scripts", "and",
                                "pictures", "on", "numbered", "layers", "message", "window", "/MES", "[12]",
                                "\x82\xa0", "\x83\x5c", "\r\n", "voice", "bgm\\m01.ogg", "choice"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < size) {
    s += words[rng() % (sizeof words / sizeof *words)];
    s += rng() % 7 == 0 ? "\r\n" : " ";
  }
  // The loop overshoots by up to a word and its separator; the cut gives the exact size and may
  // split a word or a two-byte character.
  s.resize(size);
  return Bytes(s.begin(), s.end());
}

Bytes Random(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(size);
  for (auto& c : b) c = uint8_t(rng());
  return b;
}

// Small alphabets give many equally long matches, where the tie rules decide.
Bytes SmallAlphabet(size_t size, unsigned seed, unsigned letters) {
  std::mt19937 rng(seed);
  Bytes b(size);
  for (auto& c : b) c = uint8_t(rng() % letters);
  return b;
}

// Rows of 32-bit pixels with gradients and flat areas, as in game pictures.
Bytes Pixels(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(size);
  // A size that is no multiple of 4 leaves the last one to three bytes zero.
  for (size_t i = 0; i + 3 < size; i += 4) {
    size_t x = (i / 4) % 200, y = (i / 4) / 200;
    // Splits the 200-pixel rows into blocks 50 wide and 16 high, every third one flat. In rows 0
    // to 15, x 0 to 49 and 150 to 199 are flat, the rest gradients.
    bool flat = (y / 16 + x / 50) % 3 == 0;
    b[i] = flat ? 0x20 : uint8_t(x + (rng() % 3));
    b[i + 1] = flat ? 0x40 : uint8_t(y * 2);
    b[i + 2] = flat ? 0x60 : uint8_t(x ^ y);
    b[i + 3] = 0xFF;
  }
  return b;
}

Bytes Repeated(size_t size, uint8_t value) { return Bytes(size, value); }

Bytes Periodic(size_t size, size_t period) {
  Bytes b(size);
  // 7 and 26 share no factor, so up to period 26 the letters within one period all differ and no
  // shorter period hides inside. Period 3 gives "aho" repeated.
  for (size_t i = 0; i < size; ++i) b[i] = uint8_t('a' + (i % period) * 7 % 26);
  return b;
}

void ExpectEncoderMatchesReference(const Bytes& input, const std::string& what) {
  Bytes fast = Encode(input);
  Bytes plain = ReferenceLzssEncode(input);
  // A failed ASSERT leaves only this helper, so the calling test goes on with its next input.
  ASSERT_EQ(fast, plain) << what << " (" << input.size() << " bytes)";
  EXPECT_LE(fast.size(), LzssMaxEncodedLength(uint32_t(input.size()))) << what;
  bool fits = false;
  EXPECT_EQ(Decode(fast, uint32_t(input.size()), &fits), input) << what;
  EXPECT_TRUE(fits) << what;
}

struct SStreamCase {
  const char* what;
  Bytes stream;
  Bytes expected;
};

TEST(LzssDecode, HandWrittenStreams) {
  // Flag bits are taken lowest first: 1 is a literal, 0 a two-byte match. The first match byte is
  // the low part of the position, the second holds its top four bits and, in the low nibble, the
  // length minus 3. So EE FF is position 0xFEE = 4078, where the first output byte lands, with
  // length 15 + 3 = 18.
  const SStreamCase cases[] = {
      {"empty stream", {}, {}},
      {"match at position 0 reads the zero-filled window", {0x00, 0x00, 0x00}, {0, 0, 0}},
      {"match overlapping its own output repeats the previous byte",
       {0x01, 'A', 0xEE, 0xFF},
       Bytes(19, 'A')},
      {"truncated final match is ignored", {0x01, 'A', 0xEE}, {'A'}},
      {"flag byte with fewer than eight items", {0xFF, 'a', 'b', 'c'}, {'a', 'b', 'c'}},
      {"flag byte alone", {0xFF}, {}},
      {"literal missing after its flag", {0x01}, {}},
      {"second group", {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x01, '9'},
       {'1', '2', '3', '4', '5', '6', '7', '8', '9'}},
      {"match of a literal written 4 bytes back (position 4078)",
       {0x0F, 'w', 'x', 'y', 'z', 0xEE, 0xF2},
       {'w', 'x', 'y', 'z', 'w', 'x', 'y', 'z', 'w'}},
  };
  for (const auto& c : cases) {
    bool fits = false;
    EXPECT_EQ(Decode(c.stream, 64, &fits), c.expected) << c.what;
    EXPECT_TRUE(fits) << c.what;
    EXPECT_EQ(ReferenceLzssDecode(c.stream, 64), c.expected) << c.what << " (reference)";
  }
}

TEST(LzssDecode, StopsAtTheOutputCapacity) {
  // 'A' then a 18-byte match: 19 bytes into 10.
  Bytes stream = {0x01, 'A', 0xEE, 0xFF, 0x00};
  // Starts as the opposite of the expected result, so the check proves that the decoder reported
  // it.
  bool fits = true;
  uint32_t written = 0;
  EXPECT_EQ(Decode(stream, 10, &fits, &written), Bytes(10, 'A'));
  EXPECT_FALSE(fits);
  EXPECT_EQ(written, 10u);
  // Exactly filling the capacity is a success.
  EXPECT_EQ(Decode({0x01, 'A', 0xEE, 0xFF}, 19, &fits), Bytes(19, 'A'));
  EXPECT_TRUE(fits);
  // Zero capacity writes nothing at all.
  EXPECT_TRUE(Decode({0x01, 'A'}, 0, &fits).empty());
  EXPECT_FALSE(fits);
}

TEST(LzssDecode, NullBuffersWriteNothing) {
  uint8_t out[4] = {9, 9, 9, 9};
  uint32_t written = 7;
  EXPECT_TRUE(LzssDecodeCounted(nullptr, 0, out, 4, &written));
  EXPECT_EQ(written, 0u);
  uint8_t in[] = {0xFF, 1, 2};
  // A null output is allowed with capacity 0; the result is false because the stream holds
  // literals that found no room.
  EXPECT_FALSE(LzssDecodeCounted(in, 3, nullptr, 0, &written));
  EXPECT_EQ(written, 0u);
}

// Arbitrary bytes are a stream too: the fast decoder must agree with the ring-buffer one on
// every one of them, at every capacity, without touching anything past it.
TEST(LzssDecode, AgreesWithTheRingBufferDecoderOnArbitraryStreams) {
  std::mt19937 rng(42);
  for (int round = 0; round < 600; ++round) {
    // The first 100 rounds cover each length from 0 to 99, so streams end at many different points
    // within a group; later ones reach 5999 bytes.
    size_t length = round < 100 ? round : rng() % 6000;
    Bytes stream = round % 3 == 0 ? SmallAlphabet(length, round, 4) : Random(length, round);
    if (round % 5 == 0) {
      // A flag byte of 0 is followed by eight matches of two bytes, 17 bytes in all. With zeros at
      // 0, 17, 34 and so on, each one falls on a flag byte and the whole stream is matches.
      for (size_t i = 0; i < stream.size(); i += 17) stream[i] = 0x00;  // all matches
    }
    // 17 stream bytes give at most 8 * 18 = 144, so 5999 bytes decode to less than 51000 and
    // 200000 never cuts. Every fourth round takes a random capacity that may.
    uint32_t capacity = round % 4 == 0 ? uint32_t(rng() % 20000) : 200000;
    Bytes expected = ReferenceLzssDecode(stream, capacity);
    bool fits = false;
    Bytes got = Decode(stream, capacity, &fits);
    ASSERT_EQ(got, expected) << "round " << round;
    // Gives the full decoded length, against which the fast decoder's verdict is checked: true
    // exactly when all of it fits.
    Bytes unlimited = ReferenceLzssDecode(stream, 0xFFFFFFFF);
    EXPECT_EQ(fits, unlimited.size() <= capacity) << "round " << round;
    EXPECT_LE(unlimited.size(), LzssMaxDecodedLength(uint32_t(stream.size())));
  }
}

TEST(LzssEncode, EmptyInputGivesAnEmptyStreamAndFalse) {
  uint8_t out[4] = {};
  uint32_t length = 99;
  uint8_t in = 0;
  EXPECT_FALSE(LzssEncode(&in, 0, out, &length));
  // The length must be written on the false return as well; the Encode helper sizes its result by
  // it.
  EXPECT_EQ(length, 0u);
}

TEST(LzssEncode, RunOfEighteenBytesRoundTrips) {
  Bytes run = Repeated(18, 0x37);
  Bytes stream = Encode(run);
  // One literal and one match cover the run.
  EXPECT_EQ(stream.size(), 4u);
  EXPECT_EQ(Decode(stream, 18), run);
}

TEST(LzssEncode, MatchesTheClassicEncoderOnEverySmallSize) {
  // Sizes 3 to 34 are where the window beyond position 4077 decides between equal matches.
  for (size_t size = 0; size <= 40; ++size) {
    // Zeros equal the initial fill of the window, while 'x' does not occur there, so the two runs
    // can find different matches at the start. Size 0 also passes through the helper and must give
    // an empty stream.
    ExpectEncoderMatchesReference(Repeated(size, 0), "zeros");
    ExpectEncoderMatchesReference(Repeated(size, 'x'), "run");
    ExpectEncoderMatchesReference(Random(size, unsigned(size)), "random");
    ExpectEncoderMatchesReference(Text(size, unsigned(size)), "text");
    ExpectEncoderMatchesReference(SmallAlphabet(size, unsigned(size), 2), "two letters");
    ExpectEncoderMatchesReference(Periodic(size, 3), "period 3");
  }
}

TEST(LzssEncode, MatchesTheClassicEncoderOnVariedInputs) {
  for (size_t period = 1; period <= 20; ++period) {
    // Periods up to 18 fit within the longest match; 19 and 20 do not.
    ExpectEncoderMatchesReference(Periodic(3000 + period * 37, period), "periodic " + std::to_string(period));
  }
  for (unsigned letters : {2u, 3u, 5u, 16u}) {
    ExpectEncoderMatchesReference(SmallAlphabet(20000, letters, letters), "alphabet " + std::to_string(letters));
  }
  ExpectEncoderMatchesReference(Random(70000, 7), "random");
  ExpectEncoderMatchesReference(Text(100000, 3), "text");
  ExpectEncoderMatchesReference(Pixels(120000, 5), "pixels");
  ExpectEncoderMatchesReference(Repeated(10000, 0), "zeros");
  ExpectEncoderMatchesReference(Repeated(4113, 0xFF), "run of 0xFF");
}

TEST(LzssEncode, MatchesTheClassicEncoderOnALargeMixedInput) {
  Bytes mixed;
  for (unsigned part = 0; part < 12; ++part) {
    Bytes piece = part % 4 == 0   ? Random(40000 + part * 1000, part)
                  : part % 4 == 1 ? Text(90000, part)
                  : part % 4 == 2 ? Pixels(100000, part)
                                  : Repeated(5000 + part * 311, uint8_t(part));
    // The pieces are joined before encoding, so the window carries over each seam and matches may
    // reach back into data of another kind. The total is 723531 bytes.
    mixed.insert(mixed.end(), piece.begin(), piece.end());
  }
  ExpectEncoderMatchesReference(mixed, "mixed");
}

TEST(LzssEncode, SameInputGivesTheSameStreamWhateverWasCodedBefore) {
  Bytes small = Text(20, 11);
  Bytes first = Encode(small);
  // The results are dropped: these calls only leave other data behind in whatever state the
  // encoder keeps, a long input first and then a short run. Anything surviving into the next call
  // could change its matches.
  Encode(Random(50000, 1));
  Encode(Repeated(33, 0xAB));
  EXPECT_EQ(Encode(small), first);
  EXPECT_EQ(first, ReferenceLzssEncode(small));
}

TEST(LzssEncode, IncompressibleInputStaysWithinTheBound) {
  Bytes input = Random(4096, 99);
  Bytes stream = Encode(input);
  EXPECT_LE(stream.size(), LzssMaxEncodedLength(4096));
  // With literals alone, 4096 bytes need 512 flag bytes, 4608 in all. Requiring growth makes sure
  // the input really strains the bound.
  EXPECT_GT(stream.size(), input.size());
}

}  // namespace
