#include "platform/Sjis.h"

#include <iconv.h>

#include <cerrno>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The two converters, opened once per thread that converts (iconv_open costs more than most
// conversions) and closed with it; each conversion starts from the initial shift state.
class CConverters {
 public:
  ~CConverters() {
    for (iconv_t cd : {toUtf8, toSjis})
      if (cd != kNoConverter) iconv_close(cd);
  }
  iconv_t Get(bool towardsUtf8) {
    iconv_t& cd = towardsUtf8 ? toUtf8 : toSjis;
    if (cd == kNoConverter) cd = towardsUtf8 ? iconv_open("UTF-8", "CP932") : iconv_open("CP932", "UTF-8");
    if (cd != kNoConverter) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
  }

 private:
  iconv_t toUtf8 = kNoConverter;
  iconv_t toSjis = kNoConverter;
};

thread_local CConverters tConverters;

// One conversion with iconv. In strict mode any invalid or unconvertible input fails;
// otherwise the offending byte is replaced and the conversion goes on.
bool Convert(bool towardsUtf8, std::string_view in, std::string& out, bool strict, std::string_view replacement) {
  iconv_t cd = tConverters.Get(towardsUtf8);
  if (cd == kNoConverter) {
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
  if (ok) {
    out = std::move(result);
  }
  return ok;
}

}  // namespace

bool TrySjisToUtf8(std::string_view sjis, std::string& out) {
  return Convert(true, sjis, out, true, "");
}

bool TryUtf8ToSjis(std::string_view utf8, std::string& out) {
  return Convert(false, utf8, out, true, "");
}

std::string SjisToUtf8(std::string_view sjis) {
  std::string out;
  Convert(true, sjis, out, false, "\xEF\xBF\xBD");
  return out;
}

std::string Utf8ToSjis(std::string_view utf8) {
  std::string out;
  Convert(false, utf8, out, false, "?");
  return out;
}
