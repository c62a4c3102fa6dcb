#pragma once
// F12: the screen as the player sees it, as a PNG in the save folder named with the date and time.

#include <string>

class CEngine;

// The path written (said on stderr), or empty when it could not be written (said too).
std::string SavePlayerScreenshot(const CEngine& engine);
// "velmora-YYYYMMDD-HHMMSS.png" for the local time; a clash gets "-2", "-3"... before ".png".
std::string ScreenshotFileName(int year, int month, int day, int hour, int minute, int second, int clash);
