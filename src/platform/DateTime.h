#pragma once
// A local date and time, as the clock gives it and the engine shows it in dates and saves.

struct SDateTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;
  int dayOfWeek = 6;  // 0 = Sunday; 2000-01-01 was a Saturday
};
