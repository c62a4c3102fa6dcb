/*
 * Holds the overlay's input state and draws its text as a panel over the game's picture. KeyDown
 * and TypeText change the input line, the page and the scroll position, from which Lines makes the
 * text. Render draws that text into the panel, and Composite or WindowPicture then blends the
 * panel over a copy of the screen. Render must have run first, since an empty panel is passed
 * over. Texts are UTF-8 here and become Shift-JIS for the glyphs and the work memory.
 */
#include "dev/Overlay.h"

#include <algorithm>
#include <cstring>

#include "graphics/text/Glyphs.h"
#include "platform/Sjis.h"
#include "platform/VirtualKeys.h"
#include "script/GameSystem.h"

namespace {

constexpr int kCell = 13;        // cell height of the panel's text
constexpr int kLineHeight = 14;  // pixels from one line to the next
constexpr int kTop = 3;
// 64 half-width characters of 6 pixels take 384, so from 6 they end at 390, left of the rule at
// 399, and from 404 at 788, inside the 800.
constexpr int kColumnX[2] = {6, 404};
constexpr uint32_t kBackground = 0xD8101418;  // mostly covering, the game faintly behind
constexpr uint32_t kRule = 0xFF3A4A5A;
constexpr int kScrollStep = 20;

std::string TrimBlanks(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// Removes the last character of a UTF-8 text.
void PopCharacter(std::string& utf8) {
  while (!utf8.empty()) {
    // Continuation bytes have the form 10xxxxxx, so bytes go until another form is met: of E3 81
    // 82 first 82, then 81, then E3, which ends the loop.
    const unsigned char c = static_cast<unsigned char>(utf8.back());
    utf8.pop_back();
    if ((c & 0xC0) != 0x80) return;
  }
}

// Blends one colour over another by alpha (0..255) of the upper one.
uint32_t Over(uint32_t under, uint32_t colour, unsigned alpha) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned s = (colour >> shift) & 0xFF, d = (under >> shift) & 0xFF;
    // Adding 127 rounds to the nearest: 255 over 0 at alpha 128 gives (32640 + 127) / 255 = 128.
    out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

// Draws Shift-JIS text with the pen at x on the line whose top is y (half a cell for ASCII).
void DrawText(std::vector<uint32_t>& panel, CGlyphFont& font, const std::string& sjis, int x, int y, uint32_t colour) {
  const int baseline = y + font.Ascent();
  int pen = x;
  for (size_t i = 0; i < sjis.size();) {
    const unsigned char c = static_cast<unsigned char>(sjis[i]);
    uint32_t code = c;
    size_t bytes = 1;
    // A lead byte at the very end of the text has no second byte to read and is taken as a single
    // one.
    if (IsCp932LeadByte(c) && i + 1 < sjis.size()) {
      code = c * 256u + static_cast<unsigned char>(sjis[i + 1]);
      bytes = 2;
    }
    SGlyphBitmap g;
    if (font.GetGlyph(code, g)) {
      for (int row = 0; row < g.height; ++row) {
        const int py = baseline - g.originY + row;
        if (py < 0 || py >= CDevOverlay::kHeight) continue;
        for (int col = 0; col < g.width; ++col) {
          const int px = pen + g.originX + col;
          if (px < 0 || px >= CDevOverlay::kWidth) continue;
          const unsigned a = g.bits[row * g.pitch + col];
          if (!a) continue;
          uint32_t& p = panel[size_t(py) * CDevOverlay::kWidth + size_t(px)];
          // The panel keeps its own cover in the alpha byte; ink covers fully where it is solid.
          const unsigned ink = a * 255 / kGlyphMaxCoverage;
          // Over the background's cover of 216, ink of 100 leaves 216 and solid ink raises it to
          // 255.
          const unsigned cover = std::max(p >> 24, ink);
          p = (Over(p, colour, ink) & 0x00FFFFFFu) | (cover << 24);
        }
      }
    }
    // The pen moves on even when the font has no glyph: 6 pixels for ASCII, 13 for the rest,
    // single-byte katakana included.
    pen += bytes == 1 && c <= 0x80 ? kCell / 2 : kCell;
    i += bytes;
  }
}

}  // namespace

bool CDevOverlay::KeyDown(uint32_t vk, CGameSystem* game) {
  switch (vk) {
    case kVkF11:
    case kVkF12:
      return false;
    case kVkTab:
      page = (page + 1) % kPages;
      return true;
    case kVkBack:
      PopCharacter(line);
      // A changed line matches other variables, so the list starts at its top again.
      scroll = 0;
      return true;
    case kVkEscape:
      // After an assignment the first Escape only clears its result; the next one closes the
      // overlay.
      if (line.empty() && lineResult.empty()) shown = false;
      line.clear();
      lineResult.clear();
      scroll = 0;
      return true;
    case kVkReturn:
      if (line.find('=') != std::string::npos && game) {
        lineResult = AssignFromLine(*game, line);
        // The line is emptied after a refused assignment too; lineResult then holds the reason.
        line.clear();
      }
      return true;
    case kVkPrior:
      scroll = std::max(0, scroll - kScrollStep);
      return true;
    case kVkNext:
      scroll += kScrollStep;
      return true;
    case kVkUp:
      scroll = std::max(0, scroll - 1);
      return true;
    case kVkDown:
      ++scroll;
      return true;
    default:
      return true;  // letters and the rest arrive as typed text
  }
}

void CDevOverlay::TypeText(const std::string& utf8) {
  // One such character drops the whole text; Return and Tab act through KeyDown instead.
  for (char c : utf8)
    if (c == '\r' || c == '\n' || c == '\t') return;
  line += utf8;
  lineResult.clear();
  scroll = 0;
}

std::string AssignFromLine(CGameSystem& game, const std::string& utf8Line) {
  const size_t equals = utf8Line.find('=');
  std::string name = TrimBlanks(utf8Line.substr(0, equals));
  const std::string value = equals == std::string::npos ? "" : TrimBlanks(utf8Line.substr(equals + 1));
  if (!name.empty() && name[0] == '$') name.erase(0, 1);
  if (name.empty()) return "no name before '='";
  std::string sjisName, sjisValue;
  if (!TryUtf8ToSjis(name, sjisName) || !TryUtf8ToSjis(value, sjisValue))
    return "the text has characters scripts cannot hold";
  // The limit counts Shift-JIS bytes, not characters: four full-width characters are 8 bytes and
  // are refused.
  if (sjisName.size() > kNameSize - 1) return "a name has at most 7 bytes: " + name;
  bool digits = true;
  for (char c : sjisName) digits = digits && c >= '0' && c <= '9';
  // Only a new variable needs a free slot; a flag, or a name that already has a value, is set even
  // when the slots are full.
  if (!digits && !game.workMemory.GetValue(sjisName.c_str()) && game.workMemory.FindSlot(nullptr) < 0)
    return "the work variables are full";
  if (!game.workMemory.Assign(sjisName.c_str(), sjisValue.c_str())) return "cannot set " + name;
  if (digits) return "flag " + name + (game.workMemory.TestFlag(std::atoi(sjisName.c_str())) ? " on" : " off");
  // The value is read back from the memory, so the message shows what is stored and not what was
  // typed.
  return "set " + name + " = " + SjisToUtf8(game.workMemory.GetValue(sjisName.c_str()));
}

bool CDevOverlay::Render(const std::vector<SOverlayLine>& lines) {
  const bool same =
      !panel.empty() && lines.size() == drawn.size() &&
      std::equal(lines.begin(), lines.end(), drawn.begin(), [](const SOverlayLine& a, const SOverlayLine& b) {
        return a.column == b.column && a.colour == b.colour && a.text == b.text;
      });
  if (same) return false;
  drawn = lines;
  panel.assign(size_t(kWidth) * kHeight, kBackground);
  for (int y = 0; y < kHeight; ++y) panel[size_t(y) * kWidth + kColumnX[1] - 5] = kRule;
  CGlyphFont font;
  // Without the font the panel is just background and rule, which still counts as a changed
  // picture.
  if (!font.Open(kDefaultFaceName, kCell, false, false)) return true;
  int row[2] = {0, 0};
  for (const SOverlayLine& l : lines) {
    const int column = l.column ? 1 : 0;
    const int y = kTop + row[column]++ * kLineHeight;
    // Row 41 starts at 3 + 41 * 14 = 577 and ends at 591, so a column holds 42 lines and later
    // ones are dropped.
    if (y + kLineHeight > kHeight) continue;
    DrawText(panel, font, Utf8ToSjis(l.text), kColumnX[column], y, l.colour);
  }
  return true;
}

const SScreenImage& CDevOverlay::Composite(const SScreenImage& screen, int left, int top, int right, int bottom) {
  // Only the game's own 800 x 600 picture gets the panel.
  if (!shown || panel.empty() || screen.width != kWidth || screen.height != kHeight || !screen.pixels) return screen;
  composite.resize(size_t(kWidth) * kHeight);
  for (int y = top; y < bottom; ++y) {
    // The composite keeps the row order of the screen while the panel is top-down: in a bottom-up
    // screen, y 0 is stored row 599.
    const int stored = screen.bottomUp ? kHeight - 1 - y : y;
    const uint32_t* src = screen.pixels + size_t(stored) * size_t(screen.pitch);
    uint32_t* dst = composite.data() + size_t(stored) * kWidth;
    const uint32_t* over = panel.data() + size_t(y) * kWidth;
    for (int x = left; x < right; ++x) dst[x] = Over(src[x], over[x], over[x] >> 24);
  }
  // The other fields, bottomUp among them, stay as the screen has them; only the pixels and the
  // pitch differ, as composite rows are packed. The image points into composite, so the next call
  // overwrites it.
  compositeImage = screen;
  compositeImage.pixels = composite.data();
  compositeImage.pitch = kWidth;
  return compositeImage;
}

void CDevOverlay::WindowPicture(const CSurface& screen, CSurface& out) const {
  out.Create(screen.width, screen.height);
  const bool over = shown && !panel.empty() && screen.width == kWidth && screen.height == kHeight;
  for (int y = 0; y < screen.height; ++y) {
    const uint32_t* src = screen.PixelRow(0, y, screen.width);
    uint32_t* dst = out.PixelRow(0, y, screen.width);
    if (!src || !dst) continue;
    for (int x = 0; x < screen.width; ++x)
      dst[x] = over ? Over(src[x], panel[size_t(y) * kWidth + size_t(x)], panel[size_t(y) * kWidth + size_t(x)] >> 24)
                    : src[x];
  }
}
