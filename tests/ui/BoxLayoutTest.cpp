// The engine's own message box: its buttons per kind, the wrapping of its text, what the pointer
// and the keys choose, and a painting that shows the labels with the engine's glyphs.
#include "ui/BoxLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Sjis.h"

namespace {

SMessageBoxRecord Box(const char* textUtf8, unsigned style) {
  SMessageBoxRecord box;
  box.caption = "velmora";
  box.text = Utf8ToSjis(textUtf8);
  box.style = style;
  return box;
}

TEST(BoxLayout, EachKindHasItsButtonsAndItsCancel) {
  struct Case {
    unsigned style;
    std::vector<std::string> labels;
    std::vector<int> answers;
    int escape;
  } cases[] = {
      {kMbOk, {"OK"}, {kIdOk}, kIdOk},
      {kMbOkCancel | kMbIconQuestion, {"OK", "キャンセル"}, {kIdOk, kIdCancel}, kIdCancel},
      {kMbRetryCancel, {"再試行", "キャンセル"}, {kIdRetry, kIdCancel}, kIdCancel},
  };
  for (const Case& c : cases) {
    const SBoxLayout l = LayoutMessageBox(Box("ゲームを終了します", c.style), 800, 600);
    ASSERT_EQ(l.buttons.size(), c.labels.size()) << c.style;
    for (size_t i = 0; i < l.buttons.size(); ++i) {
      EXPECT_EQ(SjisToUtf8(l.buttons[i].label), c.labels[i]);
      EXPECT_EQ(l.buttons[i].answer, c.answers[i]);
      const SBoxRect& r = l.buttons[i].rect;
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= l.width && r.y + r.h <= l.height) << c.style;
      // The pointer picks the button under it, and nothing between the buttons.
      EXPECT_EQ(BoxButtonAt(l, r.x + r.w / 2, r.y + r.h / 2), int(i));
      if (i > 0) {
        EXPECT_EQ(BoxButtonAt(l, r.x - 1, r.y + 1), -1);
      }
    }
    EXPECT_EQ(BoxKey(l, 0, BoxKeyEscape).answer, c.escape);
    EXPECT_EQ(BoxKey(l, l.defaultButton, BoxKeyReturn).answer, kIdOk == c.answers[0] ? kIdOk : kIdRetry);
  }
}

TEST(BoxLayout, ArrowsAndTabMoveTheFocusAndReturnPressesIt) {
  const SBoxLayout l = LayoutMessageBox(Box("終了しますか", kMbOkCancel), 800, 600);
  SBoxKeyResult r = BoxKey(l, 0, BoxKeyRight);
  EXPECT_EQ(r.focus, 1);
  EXPECT_FALSE(r.answered);
  EXPECT_EQ(BoxKey(l, 1, BoxKeyRight).focus, 1);  // stays at the last
  EXPECT_EQ(BoxKey(l, 1, BoxKeyLeft).focus, 0);
  EXPECT_EQ(BoxKey(l, 1, BoxKeyNext).focus, 0);  // Tab goes round
  r = BoxKey(l, 1, BoxKeyReturn);
  EXPECT_TRUE(r.answered);
  EXPECT_EQ(r.answer, kIdCancel);
}

TEST(BoxLayout, TextIsWrappedToTheBoxAndKeepsItsLines) {
  const std::string text = Utf8ToSjis(
      "画像ファイルが見つかりません。\n"
      "bg\\room.bmp could not be opened because the file does not exist in the game folder or its archives");
  const SBoxLayout l = LayoutMessageBox(Box("", kMbOk), 800, 600);
  const std::vector<std::string> lines = WrapBoxText(text, 16, 300);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(SjisToUtf8(lines[0]), "画像ファイルが見つかりません。");
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(BoxTextWidth(line, 16), 300) << SjisToUtf8(line);
    // A word is never cut: every line of the second paragraph ends at a word's end.
    if (&line != &lines[0] && &line != &lines.back()) {
      EXPECT_NE(line.back(), ' ');
    }
    joined += SjisToUtf8(line) + (&line == &lines[0] ? "\n" : " ");
  }
  joined.pop_back();
  EXPECT_EQ(joined, SjisToUtf8(text));
  // A box on a small screen stays inside it, dropping lines it has no room for.
  SMessageBoxRecord many = Box("", kMbOk);
  for (int i = 0; i < 200; ++i) many.text += "line\n";
  const SBoxLayout small = LayoutMessageBox(many, 300, 200);
  EXPECT_LE(small.width, 300);
  EXPECT_LE(small.height, 200);
  EXPECT_LT(small.lines.size(), 200u);
  EXPECT_GT(l.width, 0);
}

TEST(BoxLayout, PaintingShowsTheLabelsInTheEngineGlyphs) {
  const SBoxLayout l = LayoutMessageBox(Box("ゲームを終了します", kMbOkCancel), 800, 600);
  std::vector<uint32_t> pixels;
  if (!PaintMessageBox(l, 0, -1, pixels)) GTEST_SKIP() << "no font is installed";
  ASSERT_EQ(pixels.size(), size_t(l.width) * size_t(l.height));
  // Dark ink inside each button, none in a plain strip of the body.
  auto darkIn = [&](const SBoxRect& r) {
    int dark = 0;
    for (int y = r.y + 3; y < r.y + r.h - 3; ++y)
      for (int x = r.x + 3; x < r.x + r.w - 3; ++x)
        if ((pixels[size_t(y) * l.width + x] & 0xFF) < 0x60) ++dark;
    return dark;
  };
  for (const SBoxButton& b : l.buttons) EXPECT_GT(darkIn(b.rect), 20) << SjisToUtf8(b.label);
  EXPECT_GT(darkIn({l.textX, l.textY, l.width - 2 * l.textX, l.lineHeight}), 50);
  EXPECT_EQ(darkIn({l.textX, l.textY + l.lineHeight + 2, l.width - 2 * l.textX, 6}), 0);
  // The focused button is framed apart from the other.
  const SBoxRect& ok = l.buttons[0].rect;
  const SBoxRect& cancel = l.buttons[1].rect;
  EXPECT_NE(pixels[size_t(ok.y) * l.width + ok.x + 5], pixels[size_t(cancel.y) * l.width + cancel.x + 5]);
}

// The four icon kinds: each drawn left of the text in its own colour with a light or dark mark
// inside, each unlike the others; a box without an icon keeps its text at the left edge.
TEST(BoxLayout, EachIconKindIsDrawnLeftOfTheText) {
  struct Case {
    unsigned icon;
    const char* name;
    bool (*colour)(uint32_t);
    bool darkMark;
  } cases[] = {
      {kMbIconError, "error", [](uint32_t p) { return (p >> 16 & 0xFF) > 0xB0 && (p >> 8 & 0xFF) < 0x70; }, false},
      {kMbIconQuestion, "question", [](uint32_t p) { return (p & 0xFF) > 0xB0 && (p >> 16 & 0xFF) < 0x60; }, false},
      {kMbIconWarning, "warning",
       [](uint32_t p) { return (p >> 16 & 0xFF) > 0xD0 && (p >> 8 & 0xFF) > 0xA0 && (p & 0xFF) < 0x60; }, true},
      {kMbIconInformation, "information", [](uint32_t p) { return (p & 0xFF) > 0xB0 && (p >> 16 & 0xFF) < 0x60; },
       false},
  };
  const SBoxLayout plain = LayoutMessageBox(Box("ゲームを終了します", kMbOkCancel), 800, 600);
  EXPECT_EQ(plain.icon, 0u);
  EXPECT_EQ(plain.iconRect.w, 0);
  std::vector<std::vector<uint32_t>> drawn;
  for (const Case& c : cases) {
    const SBoxLayout l = LayoutMessageBox(Box("ゲームを終了します", kMbOkCancel | c.icon), 800, 600);
    ASSERT_EQ(l.icon, c.icon) << c.name;
    const SBoxRect& r = l.iconRect;
    ASSERT_GT(r.w, 16) << c.name;
    EXPECT_LE(r.x + r.w, l.textX) << c.name;
    EXPECT_GT(l.textX, plain.textX) << c.name;
    EXPECT_LE(r.y + r.h, l.buttons[0].rect.y) << c.name;
    EXPECT_GE(l.width, plain.width) << c.name;
    std::vector<uint32_t> pixels;
    PaintMessageBox(l, 0, -1, pixels);
    std::vector<uint32_t> icon;
    int coloured = 0, marks = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        const uint32_t p = pixels[size_t(y) * size_t(l.width) + size_t(x)];
        icon.push_back(p);
        if (c.colour(p)) ++coloured;
        const unsigned grey = (p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF);
        if (c.darkMark ? grey < 3 * 0x50 : grey > 3 * 0xF8) ++marks;
      }
    }
    EXPECT_GT(coloured, r.w * r.h / 4) << c.name;
    EXPECT_GT(marks, r.w * r.h / 40) << c.name;
    for (const std::vector<uint32_t>& other : drawn) {
      int differ = 0;
      for (size_t i = 0; i < icon.size(); ++i) differ += icon[i] != other[i];
      EXPECT_GT(differ, 30) << c.name << " looks like an earlier icon";
    }
    drawn.push_back(icon);
  }
}

}  // namespace
