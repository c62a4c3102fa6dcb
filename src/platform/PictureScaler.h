#pragma once
// The logical picture (800 x 600, or what the game's settings make it) shown in a window of any
// size: scaled with its aspect kept and centred between black bars, by one of three filters, and
// only where it changed. Nearest takes the closest pixel; linear blends the four around each
// output pixel; sharp enlarges by the smallest whole factor at least as large as the window
// needs (each pixel a square block) and blends that down to the size, so whole multiples stay
// crisp and the rest is evenly soft. Pointer positions map back to the picture's pixels.

#include <cstdint>
#include <string>
#include <vector>

enum EScaleFilter : uint8_t { ScaleNearest, ScaleLinear, ScaleSharp };

// "nearest", "linear" or "sharp"; false for anything else.
bool ParseScaleFilter(const std::string& name, EScaleFilter& filter);
const char* ScaleFilterName(EScaleFilter filter);

struct SPixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
};

// Where a picture of pictureWidth x pictureHeight lies in an output of outWidth x outHeight:
// as large as fits with its aspect kept, centred.
SPixelRect FitPicture(int outWidth, int outHeight, int pictureWidth, int pictureHeight);

class CPictureScaler {
 public:
  // The sizes and the filter; the tables are made again only when one of them changes.
  void Configure(int pictureWidth, int pictureHeight, int outWidth, int outHeight, EScaleFilter filter);

  const SPixelRect& Placement() const { return placement; }
  int OutWidth() const { return outWidth; }
  int OutHeight() const { return outHeight; }

  // The output pixels a change of the picture's rectangle reaches (inside the placement).
  SPixelRect OutputOf(const SPixelRect& pictureRect) const;

  // Draws the output rectangle (clipped to the placement) from the picture: pixels 0xAARRGGBB,
  // top row first, rows `pitch` pixels apart; the output is written opaque. out holds the output
  // pixel (originX, originY) first (a buffer of just the rectangle, or all of the output).
  void Scale(const uint32_t* picture, int picturePitch, uint32_t* out, int outPitch, const SPixelRect& outRect,
             int originX = 0, int originY = 0) const;
  // Paints the bars around the placement black.
  void FillBars(uint32_t* out, int outPitch) const;

  // An output position to the picture's pixel under it, held inside the picture (a point in a
  // bar counts as the edge next to it).
  void OutputToPicture(int outX, int outY, int& pictureX, int& pictureY) const;
  // A picture position to the output pixel at its centre.
  void PictureToOutput(int pictureX, int pictureY, int& outX, int& outY) const;

 private:
  // For each output pixel along one axis: the two source pixels blended and the weight of the
  // second out of 256.
  struct STap {
    int first = 0;
    int second = 0;
    int weight = 0;
  };
  static std::vector<STap> MakeTaps(int sourceLength, int outLength, EScaleFilter filter);
  static void Reach(const std::vector<STap>& taps, int from, int to, int& outFrom, int& outTo);

  int pictureWidth = 0, pictureHeight = 0;
  int outWidth = 0, outHeight = 0;
  EScaleFilter filter = ScaleSharp;
  SPixelRect placement;
  std::vector<STap> columns;  // placement.width taps
  std::vector<STap> rows;     // placement.height taps
};
