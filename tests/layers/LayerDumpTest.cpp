// The layer entries of the headless state dump.
#include <gtest/gtest.h>

#include "LayerFixture.h"
#include "layers/LayerDump.h"

namespace {

// A new layer is left out of the dump; each layer after it departs from that state in its own way
// and so is listed.
TEST(LayerDump, WhichLayersAreListed) {
  CLayer fresh(4);
  EXPECT_FALSE(LayerIsReported(fresh));
  CLayer moved(4);
  moved.x = 1;
  EXPECT_TRUE(LayerIsReported(moved));
  CLayer texted(4);
  texted.style.SetText("");
  EXPECT_TRUE(LayerIsReported(texted));
  CLayer pictured(4);
  // Colour 0 leaves no opaque pixel, so a layer is listed for having a picture even where nothing
  // of it would show.
  GivePicture(pictured, 2, 3, 3, 0);
  EXPECT_TRUE(LayerIsReported(pictured));
  CLayer reset(4);
  reset.Reset(LayerPlain);  // buttonState 255 differs from a new layer
  EXPECT_TRUE(LayerIsReported(reset));
}

TEST(LayerDump, EntryWithImagesAndConvertedText) {
  CLayer layer(9);
  layer.y = 400;
  layer.layerType = LayerMessage;
  GivePicture(layer, 0, 800, 200, 0xFF000000, 255);
  layer.surfaces[0].kind = KindImage;
  layer.surfaces[0].SetFileName("sys\\win.bmp");
  // Bytes 82 A0 are Shift-JIS; the entry must hold the same character as UTF-8, E3 81 82, with
  // both quotes escaped.
  layer.style.SetText("\x82\xa0\"q\"");  // あ"q"
  std::string out;
  AppendLayerJson(out, layer);
  EXPECT_NE(out.find("\"id\": 9, \"x\": 0, \"y\": 400, \"type\": 2, "), std::string::npos) << out;
  EXPECT_NE(out.find("\"text\": \"\xe3\x81\x82\\\"q\\\"\""), std::string::npos) << out;
  // The colour is printed unsigned: 4278190080 is 0xFF000000, which a signed print would give as
  // -16777216.
  EXPECT_NE(out.find("{\"index\": 0, \"x\": 0, \"y\": 0, \"w\": 800, \"h\": 200, \"alpha\": 255, "
                     "\"flags\": 160, \"visible\": true, \"kind\": 7, \"colour\": 4278190080, "
                     "\"file\": \"sys\\\\win.bmp\"}"),
            std::string::npos)
      << out;
  // Images without pixels are left out.
  EXPECT_EQ(out.find("\"index\": 1"), std::string::npos);
}

}  // namespace
