// Fonts in the browser: the page puts the font files it ships into /fonts before the engine
// starts (IPA Gothic and IPA P Gothic, IPA Mincho when it is there); any other family is drawn with IPA Gothic.
#include <cstdio>

#include "platform/font/FontFinder.h"

namespace {

constexpr char kFontFolder[] = "/fonts";

struct SShippedFont {
  const char* file;
  const char* families[3];
};
const SShippedFont kShipped[] = {
    {"ipag.ttf", {"IPAGothic", "IPAゴシック", nullptr}},
    {"ipagp.ttf", {"IPAPGothic", "IPA Pゴシック", nullptr}},
    {"ipam.ttf", {"IPAMincho", "IPA明朝", nullptr}},
};

bool Exists(const std::string& path) {
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

class CWebFontFinder : public CFontFinder {
 public:
  bool Find(const std::string& family, bool, bool, bool exactFamily, bool, SFoundFont* out) override {
    const std::string wanted = FoldFamilyName(family.c_str());
    for (const SShippedFont& font : kShipped) {
      const std::string path = std::string(kFontFolder) + "/" + font.file;
      bool named = false;
      for (const char* name : font.families) named = named || (name && FoldFamilyName(name) == wanted);
      if (named && Exists(path)) return Take(path, out);
    }
    if (exactFamily) return false;
    // Any other family is drawn with the Gothic font, as on a desktop that has only that one.
    const std::string gothic = std::string(kFontFolder) + "/" + kShipped[0].file;
    return Exists(gothic) && Take(gothic, out);
  }

 private:
  static bool Take(const std::string& path, SFoundFont* out) {
    out->file = path;
    out->index = 0;
    return true;
  }
};

}  // namespace

std::unique_ptr<CFontFinder> CFontFinder::Create() { return std::make_unique<CWebFontFinder>(); }
