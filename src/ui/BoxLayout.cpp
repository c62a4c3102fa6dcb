/*
 * Turns a message box record into rectangles and wrapped lines, and answers which button a point
 * or a key picks. LayoutMessageBox chooses the buttons and icon, measures the text to find a
 * width, wraps it again at that width, and derives the height and positions from the line count.
 * Measuring, wrapping and cutting share one advance rule, so a line measured here takes the same
 * room when it is cut or wrapped. BoxButtonAt and BoxKey read the finished layout and keep no
 * state; the caller holds the focus between keys.
 */
#include "ui/BoxLayout.h"
#include "platform/Sjis.h"

#include <algorithm>

namespace {

constexpr int kTextSize = 16;
constexpr int kPadding = 14;
constexpr int kCaptionHeight = 26;
constexpr int kButtonHeight = 28;
constexpr int kButtonMinWidth = 88;
constexpr int kButtonGap = 10;
constexpr int kMinTextWidth = 240;
constexpr int kPreferredTextWidth = 440;
constexpr int kIconSize = 32;

// "キャンセル", "再試行" in Shift-JIS.
const char kLabelCancel[] = "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b";
const char kLabelRetry[] = "\x8d\xc4\x8e\x8e\x8d\x73";


// Bytes of the character at text[i] (a lone lead byte at the end counts as one).
size_t CharBytes(const std::string& text, size_t i) {
  return IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// ASCII and byte 0x80 take half a cell, everything else a full one, including single bytes above
// 0x80. At size 16 that is 8 or 16 pixels. The Text function that paints the box steps its pen by
// the same rule, so the two must change together.
int Advance(const std::string& text, size_t i, int size) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  return CharBytes(text, i) == 1 && c <= 0x80 ? size / 2 : size;
}

// Cuts text to the characters that fit width.
std::string Fit(const std::string& text, int size, int width) {
  int pen = 0;
  size_t i = 0;
  while (i < text.size()) {
    const int a = Advance(text, i, size);
    // Stops before the character that would pass width, so a two-byte character is never split.
    if (pen + a > width) break;
    pen += a;
    i += CharBytes(text, i);
  }
  return text.substr(0, i);
}

// Breaks one paragraph without line feeds into lines. At size 16 and width 40, "ab cde" fits five
// characters, stops at "e" inside a word, goes back to the space and yields "ab" and "cde".
void WrapParagraph(const std::string& text, int size, int width, std::vector<std::string>& out) {
  size_t start = 0;
  while (start < text.size()) {
    int pen = 0;
    size_t i = start;
    size_t lastSpace = std::string::npos;
    while (i < text.size()) {
      const int a = Advance(text, i, size);
      // The first character of a line is taken even if it is too wide; otherwise start would not
      // advance and the loop would not end.
      if (pen + a > width && i > start) break;
      if (text[i] == ' ') lastSpace = i;
      pen += a;
      i += CharBytes(text, i);
    }
    size_t end = i;
    size_t next = i;
    // An ASCII word cut in two moves to the next line whole, when a space came before it.
    if (i < text.size() && lastSpace != std::string::npos && lastSpace > start &&
        static_cast<unsigned char>(text[i]) < 0x80 && text[i] != ' ' &&
        static_cast<unsigned char>(text[i - 1]) < 0x80) {
      // The space at the break belongs to neither line, and further spaces after it are skipped
      // too.
      end = lastSpace;
      next = lastSpace + 1;
    }
    out.push_back(text.substr(start, end - start));
    while (next < text.size() && text[next] == ' ' && next > start) ++next;
    start = next;
  }
}

}  // namespace

int BoxTextWidth(const std::string& text, int size) {
  int pen = 0;
  for (size_t i = 0; i < text.size(); i += CharBytes(text, i)) pen += Advance(text, i, size);
  return pen;
}

// Empty paragraphs become empty lines, so empty text gives one line and "a\n" gives "a" and "". A
// carriage return before the line feed is dropped.
std::vector<std::string> WrapBoxText(const std::string& text, int size, int width) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    if (paragraph.empty()) {
      out.push_back("");
    } else {
      // The width is raised to at least one full cell, so that any single character fits.
      WrapParagraph(paragraph, size, std::max(width, size), out);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

SBoxLayout LayoutMessageBox(const SMessageBoxRecord& box, int maxWidth, int maxHeight) {
  SBoxLayout l;
  l.textSize = kTextSize;
  switch (box.style & kMbButtonMask) {
    case kMbOkCancel:
      l.buttons = {{kIdOk, "OK", {}}, {kIdCancel, kLabelCancel, {}}};
      l.cancelButton = 1;
      break;
    case kMbRetryCancel:
      l.buttons = {{kIdRetry, kLabelRetry, {}}, {kIdCancel, kLabelCancel, {}}};
      l.cancelButton = 1;
      break;
    // cancelButton stays 0 here, so Escape gives the answer of the only button, OK.
    default:
      l.buttons = {{kIdOk, "OK", {}}};
      break;
  }
  const unsigned icon = box.style & kMbIconMask;
  if (icon == kMbIconError || icon == kMbIconQuestion || icon == kMbIconWarning || icon == kMbIconInformation)
    l.icon = icon;
  // The icon stands left of the text, which moves right by its width.
  const int iconWidth = l.icon ? kIconSize + kPadding : 0;
  // Starting one gap below zero leaves gaps only between buttons. OK and Cancel are 88 and 80 + 28
  // = 108 wide, so the row is -10 + 98 + 118 = 206.
  int buttonsWidth = -kButtonGap;
  for (SBoxButton& b : l.buttons) {
    b.rect.w = std::max(kButtonMinWidth, BoxTextWidth(b.label, kTextSize) + 2 * kPadding);
    b.rect.h = kButtonHeight;
    buttonsWidth += b.rect.w + kButtonGap;
  }
  // The text is as wide as its longest line, within the preferred width and the screen.
  const int widest = std::max(1, maxWidth - 2 * kPadding - iconWidth);
  int textWidth = 0;
  for (const std::string& line : WrapBoxText(box.text, kTextSize, kPreferredTextWidth))
    textWidth = std::max(textWidth, BoxTextWidth(line, kTextSize));
  // The minimum and the caption apply to icon and text together, hence the subtraction: with an
  // icon the text needs only 240 - 46 = 194.
  textWidth = std::max(textWidth, std::max(kMinTextWidth, BoxTextWidth(box.caption, kTextSize)) - iconWidth);
  // The screen limit comes last and so wins over the minimums on a narrow screen.
  textWidth = std::min(std::max(textWidth, buttonsWidth - iconWidth), widest);
  // Wrapped again because the final width can differ from the preferred width used for measuring.
  l.lines = WrapBoxText(box.text, kTextSize, textWidth);
  l.width = std::min(maxWidth, textWidth + 2 * kPadding + iconWidth);
  l.lineHeight = kTextSize + 4;

  // The three paddings lie above the text, between text and buttons, and below the buttons. The
  // sum is 96, so a height of 480 leaves (480 - 96) / 20 = 19 lines.
  const int fixedHeight = kCaptionHeight + 3 * kPadding + kButtonHeight;
  const int roomLines = std::max(1, (maxHeight - fixedHeight) / l.lineHeight);
  if (static_cast<int>(l.lines.size()) > roomLines) l.lines.resize(static_cast<size_t>(roomLines));
  const int textHeight = static_cast<int>(l.lines.size()) * l.lineHeight;
  // One line is 20 high but the icon 32, so a short text beside an icon takes the icon's height.
  l.height = std::min(maxHeight, fixedHeight + std::max(textHeight, l.icon ? kIconSize : 0));

  l.captionBar = {0, 0, l.width, kCaptionHeight};
  // Leaves 8 pixels on either side, matching the 8 at which PaintMessageBox starts the caption.
  l.caption = Fit(box.caption, kTextSize, l.width - 2 * 8);
  l.textX = kPadding + iconWidth;
  l.textY = kCaptionHeight + kPadding;
  if (l.icon) l.iconRect = {kPadding, l.textY, kIconSize, kIconSize};
  // The buttons sit centred in a row at the bottom.
  int x = (l.width - buttonsWidth) / 2;
  for (SBoxButton& b : l.buttons) {
    b.rect.x = x;
    b.rect.y = l.height - kPadding - kButtonHeight;
    x += b.rect.w + kButtonGap;
  }
  return l;
}

int BoxButtonAt(const SBoxLayout& layout, int x, int y) {
  for (size_t i = 0; i < layout.buttons.size(); ++i)
    if (layout.buttons[i].rect.Contains(x, y)) return static_cast<int>(i);
  return -1;
}

SBoxKeyResult BoxKey(const SBoxLayout& layout, int focus, EBoxKey key) {
  SBoxKeyResult r;
  const int count = static_cast<int>(layout.buttons.size());
  // The focus is brought into range first, as it indexes the buttons below. A layout without
  // buttons returns focus 0 and no answer.
  r.focus = std::clamp(focus, 0, std::max(0, count - 1));
  if (count == 0) return r;
  switch (key) {
    case BoxKeyLeft:
      r.focus = std::max(0, r.focus - 1);
      break;
    case BoxKeyRight:
      r.focus = std::min(count - 1, r.focus + 1);
      break;
    case BoxKeyNext:
      // Unlike the left and right keys, which stop at the ends, this one wraps from the last
      // button to the first.
      r.focus = (r.focus + 1) % count;
      break;
    case BoxKeyReturn:
      r.answered = true;
      r.answer = layout.buttons[static_cast<size_t>(r.focus)].answer;
      break;
    case BoxKeyEscape:
      r.answered = true;
      r.answer = layout.buttons[static_cast<size_t>(layout.cancelButton)].answer;
      break;
  }
  return r;
}
