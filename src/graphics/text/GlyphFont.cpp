// CGlyphFont and the public functions of the glyph service.

#include "graphics/text/FontLibrary.h"
#include "graphics/text/GlyphCache.h"

#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace {

// Larger cells would only make huge bitmaps; no script size comes near this.
constexpr int kMaxCellHeight = 1024;

// Renders one glyph; an empty glyph when the code is no character or the face lacks it.
SCachedGlyph RenderGlyph(CSizedFont& sized, uint32_t code) {
  SCachedGlyph out;
  // Half-width katakana 0xB1, for example, becomes 0xFF61 + 0x10 = 0xFF71.
  uint32_t unicode = GlyphCodeToUnicode(code);
  if (unicode == 0) {
    return out;
  }
  // FreeType returns index 0 for a character the face does not have.
  FT_UInt glyphIndex = FT_Get_Char_Index(sized.face->face, unicode);
  if (glyphIndex == 0) {
    // An override font without the character: the Japanese face drawing what it lacks.
    if (CSizedFont* fallback = CFontLibrary::Instance().FallbackFor(sized)) return RenderGlyph(*fallback, code);
  }
  FT_Face face = sized.face->face;
  // Sized fonts can share one FT_Face, so this size has to be made active before the load, or the
  // glyph would come out at whichever size was used last.
  if (glyphIndex == 0 || FT_Activate_Size(sized.size) != 0 ||
      FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) {
    return out;
  }
  // Light hinting: the face's own hints snap thin strokes such as "_" away at some sizes.
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
    return out;
  }
  // Slanting and thickening work on the outline here, so both must come before FT_Render_Glyph.
  if (sized.slanted) {
    FT_GlyphSlot_Oblique(slot);
  }
  if (sized.emboldened) {
    FT_GlyphSlot_Embolden(slot);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return out;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  // The row loop below expects rows stored top down, which rules out a negative pitch, and fewer
  // than two grey levels would make its divisor zero.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0 ||
      bitmap.pitch < int(bitmap.width) || bitmap.num_grays < 2 || !bitmap.buffer) {
    return out;
  }
  out.width = int32_t(bitmap.width);
  out.height = int32_t(bitmap.rows);
  // Rounded up to a multiple of 4: width 13 gives pitch 16. The extra columns stay 0, so
  // DrawGlyph, whose box is pitch wide, leaves the pixels under them alone.
  out.pitch = (out.width + 3) & ~3;
  out.originX = slot->bitmap_left;
  out.originY = slot->bitmap_top;
  out.bits.assign(size_t(out.pitch) * size_t(out.height), 0);
  // FreeType's levels 0..num_grays-1 onto the 65 levels 0..64, rounded to the nearest.
  const unsigned top = unsigned(bitmap.num_grays) - 1;
  for (int32_t r = 0; r < out.height; ++r) {
    const unsigned char* src = bitmap.buffer + size_t(r) * size_t(bitmap.pitch);
    uint8_t* dst = out.bits.data() + size_t(r) * size_t(out.pitch);
    for (int32_t j = 0; j < out.width; ++j) {
      // With 256 levels top is 255: 255 gives 16447 / 255 = 64, 128 gives 8319 / 255 = 32, and 1
      // gives 191 / 255 = 0.
      dst[j] = uint8_t((src[j] * unsigned(kGlyphMaxCoverage) + top / 2) / top);
    }
  }
  return out;
}

}  // namespace

bool CGlyphFont::Open(const char* faceName, int cellHeight, bool bold, bool italic) {
  // Dropped first, so a failed Open does not leave the previous font in use.
  sized = nullptr;
  if (cellHeight < 1 || cellHeight > kMaxCellHeight) {
    return false;
  }
  sized = CFontLibrary::Instance().SizedFont(faceName, cellHeight, bold, italic);
  return sized != nullptr;
}

int CGlyphFont::CellHeight() const { return sized ? sized->cellHeight : 0; }
int CGlyphFont::Ascent() const { return sized ? sized->ascent : 0; }
int CGlyphFont::Descent() const { return sized ? sized->descent : 0; }
bool CGlyphFont::SyntheticBold() const { return sized && sized->emboldened; }
bool CGlyphFont::SyntheticItalic() const { return sized && sized->slanted; }
std::string CGlyphFont::FontFile() const { return sized ? sized->face->file : std::string(); }

bool CGlyphFont::GetGlyph(uint32_t code, SGlyphBitmap& glyph) {
  glyph = SGlyphBitmap();
  if (!sized) {
    return false;
  }
  CGlyphCache& cache = CGlyphCache::Instance();
  uint64_t key = CGlyphCache::Key(sized->id, code);
  const SCachedGlyph* cached = cache.Find(key);
  if (!cached) {
    // Empty glyphs are stored too, so a character without an image is not rendered again on each
    // call while its entry lasts.
    cached = cache.Insert(key, RenderGlyph(*sized, code));
  }
  if (cached->width <= 0) {
    return false;
  }
  glyph.width = cached->width;
  glyph.height = cached->height;
  glyph.pitch = cached->pitch;
  glyph.originX = cached->originX;
  glyph.originY = cached->originY;
  // Points into the cache entry rather than to a copy. A later insertion, a lower limit or a clear
  // can free it, so the caller must finish with the bitmap before asking for another glyph.
  glyph.bits = cached->bits.data();
  return true;
}

bool SetFontOverride(const char* path) { return CFontLibrary::Instance().SetOverride(path); }

bool CheckFonts(CReport& report) {
  // The message box appears once per run, while each call without a font still returns false.
  static bool reported = false;
  if (CFontLibrary::Instance().HasAnyFont()) {
    return true;
  }
  if (!reported) {
    reported = true;
    std::string text = Utf8ToSjis(
        "文字を表示するフォントが見つかりません。\n"
        "日本語フォント (fonts-ipafont-gothic) をインストールしてください。\n"
        "文字を表示せずに続けます。");
    std::string caption = Utf8ToSjis("フォントエラー");
    report.Box(text.c_str(), caption.c_str(), kMbOk | kMbIconWarning);
  }
  return false;
}

// Lowering the limit evicts at once, possibly every entry, which ends the bitmaps handed out by
// GetGlyph.
void SetGlyphCacheLimit(size_t bytes) { CGlyphCache::Instance().SetLimit(bytes); }
void ClearGlyphCache() { CGlyphCache::Instance().Clear(); }
SGlyphCacheStats GlyphCacheStats() { return CGlyphCache::Instance().Stats(); }
