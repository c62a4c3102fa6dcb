#include "movie/MovieScreen.h"

#include <algorithm>
#include <cstring>

#include "graphics/Surface.h"
#include "movie/MoviePlayer.h"
#include "platform/ScreenSize.h"

bool MovieScreenPicture(const CMoviePlayer& player, CSurface& out) {
  const std::vector<uint32_t>& frame = player.Frame();
  if (!player.playing || player.framesPresented == 0) return false;
  const int w = kScreenWidth;
  const int h = kScreenHeight;
  // Bottom-up rows, as Present shows them: the screen's bottom row lies (height - 600 + top)
  // rows into the frame, and its left column -left pixels in.
  const int skipRows = player.height - h + player.top;
  const int skipColumns = -std::min(player.left, 0);
  if (skipRows < 0 || skipColumns + w > player.width || skipRows + h > player.height ||
      frame.size() < size_t(player.width) * size_t(player.height)) {
    return false;
  }
  CSurface picture;
  if (!picture.Create(w, h)) return false;
  for (int row = 0; row < h; ++row) {
    // Both are stored bottom row first.
    const uint32_t* from = frame.data() + size_t(skipRows + row) * size_t(player.width) + size_t(skipColumns);
    std::memcpy(picture.Pixels() + size_t(row) * size_t(w), from, size_t(w) * sizeof(uint32_t));
  }
  out = std::move(picture);
  return true;
}
