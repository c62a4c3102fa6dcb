#pragma once
// The FreeType back end of the glyph service (internal to platform/font).
// CFontLibrary finds and opens faces, CSizedFont is one face at one cell height and style.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/font/FontFinder.h"

// An opened face file.
struct SFontFace {
  FT_Face face = nullptr;
  std::string file;
  int index = 0;
  bool bold = false;    // the face's own style
  bool italic = false;
  int32_t winAscent = 0;  // font units above and below the baseline of the cell
  int32_t winDescent = 0;
};

class CSizedFont {
 public:
  SFontFace* face = nullptr;
  FT_Size size = nullptr;
  uint32_t id = 0;  // part of every glyph cache key
  int cellHeight = 0;
  int ascent = 0;
  int descent = 0;
  bool emboldened = false;
  bool slanted = false;
};

class CFontLibrary {
 public:
  static CFontLibrary& Instance();
  ~CFontLibrary();

  // The font for a face name (Shift-JIS) at a cell height; null when there is no font at all.
  CSizedFont* SizedFont(const char* faceName, int cellHeight, bool bold, bool italic);

  bool SetOverride(const char* path);
  // The same size of the Japanese face that stands in for an override font without Japanese
  // characters; null when sized is not of such an override.
  CSizedFont* FallbackFor(const CSizedFont& sized);
  bool HasAnyFont();

  FT_Library Library() const { return library; }

 private:
  CFontLibrary();
  SFontFace* OpenFace(const std::string& file, int index);
  SFontFace* ResolveFace(const std::string& faceName, bool bold, bool italic);
  SFontFace* MatchFamily(const std::string& familyUtf8, bool bold, bool italic, bool exactFamily,
                         bool needJapanese);
  CSizedFont* MakeSized(SFontFace* face, int cellHeight, bool bold, bool italic);

  FT_Library library = nullptr;
  std::unique_ptr<CFontFinder> finder;  // made on the first lookup
  SFontFace* overrideFace = nullptr;
  SFontFace* japaneseFallback = nullptr;
  std::map<std::pair<std::string, int>, std::unique_ptr<SFontFace>> faces;
  // Face name (Shift-JIS bytes) and style to the face chosen for it (null: nothing found).
  std::map<std::tuple<std::string, bool, bool>, SFontFace*> resolved;
  std::map<std::tuple<SFontFace*, int, bool, bool>, std::unique_ptr<CSizedFont>> sizedFonts;
  uint32_t nextSizedId = 1;
};
