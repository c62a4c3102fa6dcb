// CP932 conversion both ways on arbitrary bytes: the best-effort forms never fail, and text that
// converts strictly comes back the same after a round trip through the other encoding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Sjis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)SjisToUtf8(bytes);
  (void)Utf8ToSjis(bytes);
  std::string utf8;
  if (TrySjisToUtf8(bytes, utf8)) {
    std::string sjis;
    // Shift-JIS has several codes for some characters: back to one of them, which reads the same.
    if (!TryUtf8ToSjis(utf8, sjis)) std::abort();
    std::string again;
    if (!TrySjisToUtf8(sjis, again) || again != utf8) std::abort();
  }
  std::string sjis;
  if (TryUtf8ToSjis(bytes, sjis)) {
    std::string back;
    if (!TrySjisToUtf8(sjis, back)) std::abort();
    std::string sjisAgain;
    if (!TryUtf8ToSjis(back, sjisAgain) || sjisAgain != sjis) std::abort();
  }
  return 0;
}
