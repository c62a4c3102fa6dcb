// Frame panels: their outline, their fill per style, and their rebuild from a saved game.
#include <gtest/gtest.h>

#include "ButtonFixture.h"
#include "layers/ButtonFrame.h"

namespace {

uint32_t Pixel(const CSurface& s, int32_t x, int32_t y) { return *s.PixelRow(x, y); }

TEST(FramePanelTest, StylesDrawTheirFill) {
  const uint32_t fills[kFrameStyleCount] = {0xC0FFFFFF, 0xC0FF8080, 0x40800000, 0x40800000};
  for (int style = 0; style < kFrameStyleCount; ++style) {
    CLayer layer(10);
    const Rect rect{10, 20, 60, 40};
    MakeFramePanel(layer, 1, &rect, style);
    const CSurface& image = layer.surfaces[1];
    ASSERT_TRUE(image.HasPixels());
    EXPECT_EQ(image.kind, KindFrame + uint32_t(style));
    EXPECT_EQ(image.x, 10);
    EXPECT_EQ(image.y, 20);
    EXPECT_EQ(image.width, 50);
    EXPECT_EQ(image.height, 20);
    EXPECT_TRUE(image.IsVisible());
    EXPECT_EQ(Pixel(image, 0, 0), 0u);            // the cut corner stays clear
    EXPECT_EQ(Pixel(image, 25, 0), 0xFFFFFFFFu);  // outer outline
    EXPECT_EQ(Pixel(image, 25, 1), 0xFF808080u);  // inner outline
    EXPECT_EQ(Pixel(image, 25, 10), fills[style]) << style;
  }
}

TEST(FramePanelTest, WithoutRectangleTheImageKeepsItsPlace) {
  CLayer layer(10);
  layer.surfaces[2].Create(30, 12);
  layer.surfaces[2].x = 4;
  layer.surfaces[2].y = 6;
  const Rect none{};
  MakeFramePanel(layer, 2, &none, 3);
  EXPECT_EQ(layer.surfaces[2].width, 30);
  EXPECT_EQ(layer.surfaces[2].x, 4);
  EXPECT_EQ(layer.surfaces[2].y, 6);
  EXPECT_EQ(layer.surfaces[2].kind, KindFrame + 3);
  // Nothing to draw on and no rectangle: nothing happens.
  MakeFramePanel(layer, 0, nullptr, 0);
  EXPECT_FALSE(layer.surfaces[0].HasPixels());
}

TEST(FramePanelTest, IndicesAndStylesOutsideTheRangeDoNothing) {
  CLayer layer(10);
  const Rect rect{0, 0, 20, 20};
  for (int index : {-1, 4, 100}) MakeFramePanel(layer, index, &rect, 0);
  for (int style : {-1, 4}) MakeFramePanel(layer, 0, &rect, style);
  for (const CSurface& s : layer.surfaces) EXPECT_FALSE(s.HasPixels());
}

TEST(FramePanelTest, RebuiltFromTheLayerRecord) {
  CLayer layer(10);
  const Rect rect{0, 0, 40, 20};
  MakeFramePanel(layer, 0, &rect, 1);
  layer.surfaces[0].Fill(0);  // as a saved game's rebuild finds it
  layer.RebuildImages(0);
  EXPECT_EQ(Pixel(layer.surfaces[0], 20, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(layer.surfaces[0], 20, 10), 0xC0FF8080u);
}

// A button of two panels at rest (the lit one hidden) comes back from its record at rest: the
// rebuild draws the panels again but keeps which of them show.
TEST(FramePanelTest, ARestingButtonComesBackFromItsRecordWithItsLitPanelHidden) {
  CLayer button(14);
  button.Reset(LayerButton);
  const Rect rect{0, 0, 80, 26};
  MakeFramePanel(button, 0, &rect, 0);
  MakeFramePanel(button, 1, &rect, 1);
  SetButtonState(button, 3);
  ASSERT_TRUE(button.surfaces[0].IsVisible());
  ASSERT_FALSE(button.surfaces[1].IsVisible());
  uint32_t length = 0;
  const std::unique_ptr<uint8_t[]> record = button.SaveRecord(&length);
  ASSERT_TRUE(record);
  CLayer loaded(14);
  ASSERT_TRUE(loaded.LoadRecord(record.get(), length, 100));
  EXPECT_EQ(loaded.buttonState, 3);
  EXPECT_TRUE(loaded.surfaces[0].IsVisible());
  EXPECT_FALSE(loaded.surfaces[1].IsVisible()) << "the lit panel shows over the resting one";
  EXPECT_EQ(Pixel(loaded.surfaces[1], 40, 10), 0xC0FF8080u) << "the hidden panel was not drawn again";
}

}  // namespace
