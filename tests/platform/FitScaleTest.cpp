// The window's scale on a desktop: as asked while it fits, else the largest that fits.
#include <gtest/gtest.h>

#include "platform/Window.h"

TEST(FitScale, KeepsWhatFitsAndClampsTheRest) {
  struct Case {
    int wanted, desktopWidth, desktopHeight, expected;
  } cases[] = {
      {1, 1280, 800, 1}, {2, 1280, 800, 1}, {3, 1280, 800, 1}, {2, 1920, 1200, 2},
      {3, 3840, 2160, 3}, {4, 3840, 2160, 3}, {2, 640, 480, 1}, {0, 1920, 1080, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitScale(c.wanted, 800, 600, c.desktopWidth, c.desktopHeight, false), c.expected)
        << c.wanted << " on " << c.desktopWidth << "x" << c.desktopHeight;
  // A wide client from the game's settings counts with its own size.
  EXPECT_EQ(FitScale(2, 1000, 600, 1920, 1200, false), 1);
}
