#pragma once
// The plain forms of the codec, kept only to check the engine's fast ones byte for byte:
// a ring-buffer decoder and the classic tree encoder with byte-wise key comparison.

#include <cstdint>
#include <vector>

std::vector<uint8_t> ReferenceLzssEncode(const std::vector<uint8_t>& input);
// Decodes until the input ends or capacity bytes are out.
std::vector<uint8_t> ReferenceLzssDecode(const std::vector<uint8_t>& stream, uint32_t capacity);
