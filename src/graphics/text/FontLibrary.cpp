/*
 * Finds an installed font for a Shift-JIS face name and keeps it open at each size asked for.
 * SizedFont takes the override face if one is set, otherwise ResolveFace, which tries the name
 * itself and then substitute families through MatchFamily and OpenFace; MakeSized turns the face
 * into a FreeType size. Results are kept in maps at each stage. The faces and sized fonts stay in
 * theirs until the destructor runs, so pointers to them remain valid when the override changes.
 */
#include "graphics/text/FontLibrary.h"

#include <cstdio>

#include FT_TRUETYPE_TABLES_H

#include <cmath>

#include "graphics/text/Glyphs.h"
#include "platform/font/FontFile.h"
#include "platform/font/FontFinder.h"
#include "platform/Sjis.h"

namespace {

// Installed families tried, in order, for the usual Windows faces and for any name that
// matches nothing: Japanese gothic faces first, since that is what the scripts were made with.
const char* const kGothicFamilies[] = {
    "IPAGothic", "IPAexGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP",
    "Source Han Sans JP", "TakaoGothic", "VL Gothic", "IPAPGothic",
};
// Can stay short, because ResolveFace appends the general gothic list after it.
const char* const kProportionalGothicFamilies[] = {"IPAPGothic", "IPAexGothic", "Noto Sans CJK JP"};
const char* const kMinchoFamilies[] = {
    "IPAMincho", "IPAexMincho", "Noto Serif CJK JP", "Source Han Serif JP", "TakaoMincho",
};

// Script face names are limited to 31 bytes; this bounds the table of names already resolved.
constexpr size_t kMaxResolvedNames = 1024;

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }


}  // namespace

CFontLibrary& CFontLibrary::Instance() {
  static CFontLibrary instance;
  return instance;
}

CFontLibrary::CFontLibrary() {
  if (FT_Init_FreeType(&library) != 0) {
    // With a null library OpenFace records every file as a failure, so lookups end in null and the
    // program runs without fonts.
    library = nullptr;
  }
}

CFontLibrary::~CFontLibrary() {
  // This frees only the wrappers. The FT_Size objects belong to their FT_Face and go with it, and
  // the faces must be closed before the library that made them.
  sizedFonts.clear();
  for (auto& entry : faces) {
    if (entry.second && entry.second->face) {
      CloseFontFace(entry.second->face);
    }
  }
  faces.clear();
  if (library) {
    FT_Done_FreeType(library);
  }
}

SFontFace* CFontLibrary::OpenFace(const std::string& file, int index) {
  // The index is part of the key because one collection file can hold several faces.
  auto key = std::make_pair(file, index);
  auto it = faces.find(key);
  if (it != faces.end()) {
    return it->second.get();
  }
  std::unique_ptr<SFontFace> entry;
  FT_Face face = nullptr;
  if (library && OpenFontFace(library, file, index, &face) == 0) {
    // RenderGlyph draws outlines only and MakeSized scales by units_per_EM, so a face lacking
    // either is of no use.
    if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
      entry = std::make_unique<SFontFace>();
      entry->face = face;
      entry->file = file;
      entry->index = index;
      entry->bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
      entry->italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
      // The cell of the original's font API spans the Windows ascent and descent of the face.
      auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      // Version 0xFFFF is FreeType's mark for a missing OS/2 table. Each of the three branches
      // leaves a positive sum of ascent and descent, which MakeSized divides by.
      if (os2 && os2->version != 0xFFFF && int32_t(os2->usWinAscent) + os2->usWinDescent > 0) {
        entry->winAscent = os2->usWinAscent;
        entry->winDescent = os2->usWinDescent;
      } else if (face->ascender - face->descender > 0) {
        entry->winAscent = face->ascender;
        // FreeType gives the descender as negative below the baseline, so -120 is stored as 120.
        entry->winDescent = -face->descender;
      } else {
        entry->winAscent = face->units_per_EM * 4 / 5;
        entry->winDescent = face->units_per_EM - entry->winAscent;
      }
    } else {
      // No entry takes ownership of a refused face, so it is closed here.
      CloseFontFace(face);
    }
  }
  // Failures are remembered too, so a broken file is not opened again and again.
  SFontFace* result = entry.get();
  faces.emplace(key, std::move(entry));
  return result;
}

SFontFace* CFontLibrary::MatchFamily(const std::string& family, bool bold, bool italic,
                                     bool exactFamily, bool needJapanese) {
  if (!finder) finder = CFontFinder::Create();
  SFoundFont found;
  // An empty name, no match and a matched file that does not open all give null, which lets
  // ResolveFace move on to its next candidate.
  if (family.empty() || !finder->Find(family, bold, italic, exactFamily, needJapanese, &found)) {
    return nullptr;
  }
  return OpenFace(found.file, found.index);
}

SFontFace* CFontLibrary::ResolveFace(const std::string& faceName, bool bold, bool italic) {
  // Keyed by the raw Shift-JIS bytes, so a repeated request needs neither the conversion nor the
  // finder.
  auto key = std::make_tuple(faceName, bold, italic);
  auto it = resolved.find(key);
  if (it != resolved.end()) {
    return it->second;
  }
  std::string utf8;
  if (!TrySjisToUtf8(faceName, utf8)) {
    // MatchFamily answers an empty name with null, which leaves the choice to the substitutes
    // below.
    utf8.clear();
  }
  SFontFace* face = MatchFamily(utf8, bold, italic, true, true);
  if (!face) {
    // The Windows faces are not installed here; choose the nearest Japanese face.
    std::vector<const char*> families;
    // Tested before the proportional faces, since a name such as "ＭＳ Ｐ明朝" contains "Ｐ" as well and
    // should get a mincho face.
    if (Contains(utf8, "明朝") || Contains(FoldFamilyName(utf8.c_str()), "mincho")) {
      families.insert(families.end(), std::begin(kMinchoFamilies), std::end(kMinchoFamilies));
    } else if (Contains(utf8, "Ｐ") || Contains(FoldFamilyName(utf8.c_str()), "pgothic") ||
               Contains(FoldFamilyName(utf8.c_str()), "uigothic")) {
      families.insert(families.end(), std::begin(kProportionalGothicFamilies),
                      std::end(kProportionalGothicFamilies));
    }
    // Added for every name, so a mincho request still gets a gothic face when no mincho one is
    // installed.
    families.insert(families.end(), std::begin(kGothicFamilies), std::end(kGothicFamilies));
    for (const char* family : families) {
      if ((face = MatchFamily(family, bold, italic, true, true))) break;
    }
  }
  // From here on the family need not match exactly, but Japanese coverage is still required until
  // the last attempt.
  if (!face) face = MatchFamily("monospace", bold, italic, false, true);
  if (!face) face = MatchFamily("sans-serif", bold, italic, false, true);
  // Without any Japanese face, a Latin one still shows the ASCII text.
  if (!face) face = MatchFamily("sans-serif", bold, italic, false, false);
  if (resolved.size() >= kMaxResolvedNames) {
    // The table does not own its faces, so clearing it costs only new lookups; a null result is
    // stored as well and not searched for again.
    resolved.clear();
  }
  resolved.emplace(key, face);
  return face;
}

CSizedFont* CFontLibrary::MakeSized(SFontFace* face, int cellHeight, bool bold, bool italic) {
  auto key = std::make_tuple(face, cellHeight, bold, italic);
  auto it = sizedFonts.find(key);
  if (it != sizedFonts.end()) {
    return it->second.get();
  }
  FT_Size size = nullptr;
  // FT_Set_Char_Size changes the face's active size, so the new one must be active first, or the
  // size of another CSizedFont on the same face would be altered.
  if (FT_New_Size(face->face, &size) != 0 || FT_Activate_Size(size) != 0) {
    return nullptr;
  }
  // The cell height counts the Windows ascent and descent, so the em is a little smaller.
  double cellUnits = double(face->winAscent) + double(face->winDescent);
  // Example: a height of 22 with 1000 units per em, ascent 900 and descent 200 gives 22 * 64 *
  // 1000 / 1100 = 1280 in 26.6 fixed point, an em of 20 pixels at 72 dpi.
  auto em = FT_F26Dot6(std::lround(cellHeight * 64.0 * face->face->units_per_EM / cellUnits));
  if (FT_Set_Char_Size(face->face, 0, em < 1 ? 1 : em, 72, 72) != 0) {
    FT_Done_Size(size);
    return nullptr;
  }
  auto sized = std::make_unique<CSizedFont>();
  sized->face = face;
  sized->size = size;
  // Glyph cache keys contain this id, so each new sized font needs its own to keep its glyphs
  // apart from the others.
  sized->id = nextSizedId++;
  sized->cellHeight = cellHeight;
  sized->ascent = int(std::lround(cellHeight * double(face->winAscent) / cellUnits));
  if (sized->ascent > cellHeight) sized->ascent = cellHeight;
  // Taken as the remainder so that both add up to the cell height exactly: 22 * 900 / 1100 = 18
  // leaves 4.
  sized->descent = cellHeight - sized->ascent;
  // Only what the face lacks is synthesised; a face that is already bold is not thickened again.
  sized->emboldened = bold && !face->bold;
  sized->slanted = italic && !face->italic;
  CSizedFont* result = sized.get();
  sizedFonts.emplace(key, std::move(sized));
  return result;
}

CSizedFont* CFontLibrary::SizedFont(const char* faceName, int cellHeight, bool bold, bool italic) {
  SFontFace* face = overrideFace;
  if (!face) {
    std::string name = (faceName && *faceName) ? faceName : kDefaultFaceName;
    face = ResolveFace(name, bold, italic);
  }
  return face ? MakeSized(face, cellHeight, bold, italic) : nullptr;
}

bool CFontLibrary::SetOverride(const char* path) {
  // Cleared first, so a file that does not open leaves the matched faces in use.
  overrideFace = nullptr;
  japaneseFallback = nullptr;
  if (!path || !*path) {
    return true;
  }
  SFontFace* face = OpenFace(path, 0);
  if (!face) return false;
  overrideFace = face;
  // A font without Japanese characters would blank every line of a Japanese game: they come
  // from the matched Japanese face, and the player is told which.
  if (FT_Get_Char_Index(face->face, 0x3042) == 0 || FT_Get_Char_Index(face->face, 0x65E5) == 0) {
    overrideFace = nullptr;
    SFontFace* fallback = ResolveFace(kDefaultFaceName, false, false);
    overrideFace = face;
    // The fallback must differ from the override: RenderGlyph calls itself with the font from
    // FallbackFor and would never end if that had the same face.
    if (fallback && fallback != face) japaneseFallback = fallback;
    std::fprintf(stderr, "velmora: %s has no Japanese characters; they are drawn with %s\n", path,
                 japaneseFallback ? japaneseFallback->file.c_str() : "no font (none with them is installed)");
  }
  return true;
}

CSizedFont* CFontLibrary::FallbackFor(const CSizedFont& sized) {
  if (!japaneseFallback || sized.face != overrideFace) return nullptr;
  return MakeSized(japaneseFallback, sized.cellHeight, sized.emboldened || sized.face->bold,
                   sized.slanted || sized.face->italic);
}

bool CFontLibrary::HasAnyFont() {
  return overrideFace || ResolveFace(kDefaultFaceName, false, false);
}
