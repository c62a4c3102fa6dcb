#include "platform/cp932/Cp932Table.h"

#include <algorithm>
#include <iterator>

namespace {

#include "Cp932TableData.inc"

constexpr uint16_t kNone = 0xFFFF;

// The code point of the character at the start of sjis and its length in bytes; 0 bytes when
// none starts there (a lead byte at the end, a pair that is no character).
size_t DecodeOne(std::string_view sjis, uint32_t& cp) {
  const unsigned char lead = static_cast<unsigned char>(sjis[0]);
  if (kCp932SingleTable[lead] != kNone) {
    cp = kCp932SingleTable[lead];
    return 1;
  }
  if (lead < 0x80 || sjis.size() < 2) return 0;
  const unsigned char trail = static_cast<unsigned char>(sjis[1]);
  const uint16_t pair = kCp932PairTable[(lead - 0x80) * 256 + trail];
  if (pair == kNone) return 0;
  cp = pair;
  return 2;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point of a well-formed UTF-8 sequence at the start of utf8 and its length; 0 for a
// malformed one (overlong, a surrogate, past U+10FFFF, cut short).
size_t DecodeUtf8(std::string_view utf8, uint32_t& cp) {
  const unsigned char c = static_cast<unsigned char>(utf8[0]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t length = 0;
  uint32_t min = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (utf8.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(utf8[i]);
    if (!Continuation(next)) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// The code page 932 form of a code point, as the table keeps it; 0 when it has none.
uint32_t EncodeOne(uint32_t cp) {
  const auto* begin = std::begin(kCp932FromUnicodeTable);
  const auto* end = std::end(kCp932FromUnicodeTable);
  const auto* it = std::lower_bound(begin, end, cp, [](const uint32_t(&row)[2], uint32_t value) { return row[0] < value; });
  return it != end && (*it)[0] == cp ? (*it)[1] : 0;
}

}  // namespace

bool Cp932TableToUtf8(std::string_view sjis, std::string& out, bool strict) {
  std::string result;
  result.reserve(sjis.size() * 2);
  for (size_t i = 0; i < sjis.size();) {
    uint32_t cp = 0;
    const size_t n = DecodeOne(sjis.substr(i), cp);
    if (n == 0) {
      if (strict) return false;
      result += "\xEF\xBF\xBD";
      i += 1;
      continue;
    }
    AppendUtf8(result, cp);
    i += n;
  }
  out = std::move(result);
  return true;
}

bool Cp932TableFromUtf8(std::string_view utf8, std::string& out, bool strict) {
  std::string result;
  result.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = 0;
    const size_t n = DecodeUtf8(utf8.substr(i), cp);
    const uint32_t code = n ? EncodeOne(cp) : 0;
    if (code == 0) {
      if (strict) return false;
      result += '?';
      i += 1;
      continue;
    }
    if (code & 0x20000) {
      // converts to nothing
    } else if (code & 0x10000) {
      result += static_cast<char>(code & 0xFF);
    } else {
      result += static_cast<char>(code >> 8);
      result += static_cast<char>(code & 0xFF);
    }
    i += n;
  }
  out = std::move(result);
  return true;
}

uint32_t Cp932TablePairToUnicode(uint32_t lead, uint32_t trail) {
  if (lead < 0x80 || lead > 0xFF || trail > 0xFF) return 0;
  const uint16_t pair = kCp932PairTable[(lead - 0x80) * 256 + trail];
  return pair == kNone ? 0 : pair;
}
