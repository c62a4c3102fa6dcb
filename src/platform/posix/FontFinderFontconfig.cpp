/*
 * Asks fontconfig for the installed font nearest to a family, weight and slant, and returns its
 * file and face index. FcFontMatch substitutes another font when the wanted one is absent, so the
 * result is tested afterwards for family name and Japanese glyphs if the caller demands them. The
 * configuration is loaded on the first search, kept for later ones and destroyed with the finder.
 */
#include <fontconfig/fontconfig.h>

#include "platform/font/FontFinder.h"

namespace {

// The match covers kana and common kanji ("あ", "漢").
bool CoversJapanese(FcPattern* match) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) {
    return false;
  }
  return FcCharSetHasChar(charset, 0x3042) && FcCharSetHasChar(charset, 0x6F22);
}

bool HasFamily(FcPattern* match, const std::string& family) {
  std::string wanted = FoldFamilyName(family.c_str());
  FcChar8* value = nullptr;
  // A font can carry several family names, for instance one per language, so each index is tried
  // until fontconfig reports no more.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    if (FoldFamilyName(reinterpret_cast<const char*>(value)) == wanted) {
      return true;
    }
  }
  return false;
}

class CFontconfigFinder : public CFontFinder {
 public:
  ~CFontconfigFinder() override {
    if (config) FcConfigDestroy(config);
  }

  bool Find(const std::string& family, bool bold, bool italic, bool exactFamily, bool needJapanese,
            SFoundFont* out) override {
    if (!configTried) {
      // Set before loading, so a failed load is not repeated on each search; later calls return
      // false at once.
      configTried = true;
      config = FcInitLoadConfigAndFonts();
    }
    if (!config) {
      return false;
    }
    // The name goes in as a plain family value, never through the pattern parser, so a script's
    // face name cannot add pattern elements of its own.
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) {
      return false;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before the match: they apply the configured aliases and fill in
    // the values the pattern leaves unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
      return false;
    }
    bool found = false;
    FcChar8* file = nullptr;
    int index = 0;
    if ((!exactFamily || HasFamily(match, family)) && (!needJapanese || CoversJapanese(match)) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) {
        index = 0;
      }
      // The file string belongs to match, so it is taken before match is destroyed.
      out->file = reinterpret_cast<const char*>(file);
      out->index = index;
      found = true;
    }
    FcPatternDestroy(match);
    return found;
  }

 private:
  FcConfig* config = nullptr;
  bool configTried = false;
};

}  // namespace

std::unique_ptr<CFontFinder> CFontFinder::Create() { return std::make_unique<CFontconfigFinder>(); }
