#include "platform/Sjis.h"

#include <iconv.h>

#include <cerrno>

namespace {

// One conversion with iconv. In strict mode any invalid or unconvertible input fails;
// otherwise the offending byte is replaced and the conversion goes on.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out,
             bool strict, std::string_view replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return false;
  }
  std::string result;
  result.reserve(in.size() * 2 + 4);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[1024];
  bool ok = true;
  while (true) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t rc = srcLeft ? iconv(cd, &src, &srcLeft, &dst, &dstLeft) : iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    result.append(buffer, dst - buffer);
    if (rc != static_cast<size_t>(-1)) {
      if (srcLeft == 0) {
        // Flush shift state once everything is consumed.
        dst = buffer;
        dstLeft = sizeof buffer;
        iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        result.append(buffer, dst - buffer);
        break;
      }
      continue;
    }
    if (errno == E2BIG) {
      continue;
    }
    // EILSEQ, EINVAL (truncated sequence at the end) or an unconvertible character.
    if (strict) {
      ok = false;
      break;
    }
    result.append(replacement);
    ++src;
    --srcLeft;
    if (srcLeft == 0) {
      break;
    }
  }
  iconv_close(cd);
  if (ok) {
    out = std::move(result);
  }
  return ok;
}

}  // namespace

bool TrySjisToUtf8(std::string_view sjis, std::string& out) {
  return Convert("UTF-8", "CP932", sjis, out, true, "");
}

bool TryUtf8ToSjis(std::string_view utf8, std::string& out) {
  return Convert("CP932", "UTF-8", utf8, out, true, "");
}

std::string SjisToUtf8(std::string_view sjis) {
  std::string out;
  Convert("UTF-8", "CP932", sjis, out, false, "\xEF\xBF\xBD");
  return out;
}

std::string Utf8ToSjis(std::string_view utf8) {
  std::string out;
  Convert("CP932", "UTF-8", utf8, out, false, "?");
  return out;
}
