#pragma once
// The engine's one compression codec: LZSS with a 4096-byte ring window, matches of 3 to 18
// bytes and a binary-tree match finder. The stream has no header; its uncompressed length is
// always kept beside it. Every build must write the very same bytes for the same input.

#include <cstdint>

constexpr uint32_t kLzssWindowSize = 4096;
constexpr uint32_t kLzssMaxMatch = 18;
constexpr uint32_t kLzssThreshold = 2;
constexpr uint32_t kLzssFirstPosition = kLzssWindowSize - kLzssMaxMatch;  // 4078

// Decodes a stream into output. Never reads past the input nor writes past outputCapacity.
// True when the whole stream fit into the output; false when it would have decoded further
// (the output then holds the first outputCapacity bytes).
bool LzssDecode(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputCapacity);

// The same, also telling how many bytes were written to output.
bool LzssDecodeCounted(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputCapacity,
                       uint32_t* outWritten);

// Encodes input into output, which must hold at least LzssMaxEncodedLength(inputLength) bytes
// (twice the input length is always enough). The stream length goes to outLength. An empty
// input gives an empty stream and false.
bool LzssEncode(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t* outLength);

// The longest stream the encoder can write for inputLength bytes: one flag byte per 8 literals.
inline uint64_t LzssMaxEncodedLength(uint32_t inputLength) {
  return uint64_t(inputLength) + (uint64_t(inputLength) + 7) / 8;
}

// The most bytes a stream of streamLength bytes can decode to (eight 18-byte matches per 17 bytes).
inline uint64_t LzssMaxDecodedLength(uint32_t streamLength) {
  uint64_t groups = streamLength / 17;
  uint64_t rest = streamLength % 17;
  uint64_t tail = rest ? ((rest - 1) / 2) * kLzssMaxMatch + ((rest - 1) % 2) : 0;
  return groups * 8 * kLzssMaxMatch + tail;
}
