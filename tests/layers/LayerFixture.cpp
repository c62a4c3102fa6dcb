/*
 * Builds what the layer tests work on: solid pictures, a complete scene and a folder of picture
 * files. SScene owns its layers through one array and hands their raw pointers to the layer code
 * through another. CGameFolder changes the current directory of the whole process and puts it back
 * when destroyed, so tests can name pictures by relative paths.
 */
#include "LayerFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

void GivePicture(CLayer& layer, int k, int32_t w, int32_t h, uint32_t colour, uint8_t alpha) {
  CSurface& s = layer.surfaces[k];
  s.Create(w, h);
  s.Fill(colour);
  s.SetVisible(true);
  s.alpha = alpha;
}

uint32_t PixelAt(const CSurface& s, int x, int y) {
  const uint32_t* p = s.PixelRow(x, y);
  // A missing pixel gives a recognisable value, so a comparison fails instead of reading through
  // null.
  return p ? *p : 0xDEADBEEF;
}

SScene::SScene() {
  screen.Create(800, 600);
  screen.alpha = 255;
  screen.SetAlphaChannel(false);
  screen.Fill(0xFF000000);
  // Ids and slots both count from 1; slot 0 stays null.
  for (int i = 1; i <= kLayerCount; ++i) {
    owned[i] = std::make_unique<CLayer>(i);
    layers[i] = owned[i].get();
  }
}

CGameFolder::CGameFolder() {
  previous = std::filesystem::current_path().string();
  // The process id keeps test processes running at the same time out of each other's pictures.
  path = std::string(VELMORA_BINARY_DIR) + "/tests/layers/game-" + std::to_string(getpid());
  std::filesystem::create_directories(path + "/bg");
  std::filesystem::create_directories(path + "/chr");
  std::filesystem::current_path(path);
  if (!std::filesystem::exists("bg/black.bmp")) {
    Magick("-size 800x600 xc:black -type TrueColor BMP3:bg/black.bmp");
    Magick("-size 800x600 xc:white -type TrueColor BMP3:bg/white.bmp");
    Magick("-size 800x600 xc:'#336699' -type TrueColor BMP3:bg/sky.bmp");
    Magick("-size 40x30 xc:'#FF0000' -type TrueColor BMP3:chr/red.bmp");
    Magick("-size 40x30 xc:'#00FF00' -type TrueColor BMP3:chr/green.bmp");
  }
}

CGameFolder::~CGameFolder() { std::filesystem::current_path(previous); }

bool CGameFolder::Magick(const std::string& arguments) {
  const std::string command = "cd '" + path + "' && convert " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}
