#pragma once
// A packing of bytes that are mostly zero (the explorer's kept states: empty layers, file-name
// fields, the flags no line has set): runs of other bytes as they are, runs of zeros as their
// length. Fast both ways; nothing is gained on bytes without zeros.

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends the packed form of size bytes to out.
void PackZeroRuns(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out);
// Unpacks exactly size bytes into out; false when packed is not the packing of size bytes.
bool UnpackZeroRuns(const std::vector<uint8_t>& packed, uint8_t* out, size_t size);
