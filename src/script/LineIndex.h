#pragma once
// Line numbers of text offsets for a whole file at once: counting CRs from 1, as
// CScenario::LineOfOffset does, without rescanning the text for every offset.

#include <algorithm>
#include <cstdint>
#include <vector>

class CLineIndex {
 public:
  CLineIndex(const uint8_t* text, uint32_t length) {
    for (uint32_t i = 0; i < length; i++)
      if (text[i] == 0x0D) lineEnds.push_back(int32_t(i));
  }
  // 1 + the number of CRs before offset.
  int32_t LineOf(int32_t offset) const {
    return 1 + int32_t(std::lower_bound(lineEnds.begin(), lineEnds.end(), offset) - lineEnds.begin());
  }

 private:
  std::vector<int32_t> lineEnds;
};
