/*
 * Checks the steppable clock behind GetTickCount and GetLocalTime, the parser for local times and
 * the table of Windows versions. A clock test sets a start date, advances it in milliseconds and
 * reads back both the tick count and the calendar. The choice of clock outlives a test, so the
 * fixture puts the real one back after each. The parser and version tests walk tables of inputs
 * with their expected results.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Sjis.h"
#include "platform/WindowsVersion.h"

class VirtualClock : public ::testing::Test {
 protected:
  void TearDown() override { UseRealClock(); }
};

TEST_F(VirtualClock, StandsStillAndMovesOnlyWhenAdvanced) {
  SDateTime start;
  ASSERT_TRUE(ParseLocalTime("2024-02-28 23:59", start));
  UseVirtualClock(start);
  EXPECT_EQ(GetTickCount(), 0u);
  Sleep(1000);  // does not move the virtual clock
  EXPECT_EQ(GetTickCount(), 0u);
  // 1500 steps of 40 ms make 60000 ms, just enough to carry 23:59 over midnight into 29 February.
  for (int i = 0; i < 1500; ++i) AdvanceVirtualClock(40);  // one minute
  EXPECT_EQ(GetTickCount(), 60000u);
  SDateTime now;
  GetLocalTime(now);
  EXPECT_EQ(now.year, 2024);
  EXPECT_EQ(now.month, 2);
  EXPECT_EQ(now.day, 29);  // a leap year
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.minute, 0);
  EXPECT_EQ(now.dayOfWeek, 4);  // a Thursday
}

TEST_F(VirtualClock, DefaultStartIsTheYear2000) {
  UseVirtualClock(SDateTime{});
  SDateTime now;
  GetLocalTime(now);
  EXPECT_EQ(now.year, 2000);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  // Days of the week count from Sunday as 0, so 6 is a Saturday.
  EXPECT_EQ(now.dayOfWeek, 6);
  // 366 days are 31,622,400,000 ms, more than 32 bits hold, so the date cannot be worked out from
  // a wrapped 32-bit tick count.
  for (int day = 0; day < 366; ++day) AdvanceVirtualClock(86400000u);  // 2000 was a leap year
  GetLocalTime(now);
  EXPECT_EQ(now.year, 2001);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
}

// A refused row may have the right shape but an impossible value, such as month 13 or hour 24, or
// a wrong shape, such as a one-digit month or a trailing blank.
TEST(LocalTimeText, AcceptsOnlyRealDatesInTheFixedForm) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"2000-01-01 00:00", true},  {"2023-12-31 23:59", true},  {"2023-02-29 10:00", false},
      {"2024-02-29 10:00", true},  {"2023-13-01 10:00", false}, {"2023-01-01 24:00", false},
      {"2023-01-01 10:60", false}, {"2023-1-01 10:00", false},  {"2023-01-01T10:00", false},
      {"2023-01-01 10:00 ", false}, {"", false},                {"+023-01-01 10:00", false},
  };
  for (const Case& c : cases) {
    SDateTime t;
    EXPECT_EQ(ParseLocalTime(c.text, t), c.ok) << c.text;
  }
}

TEST(WindowsVersionTable, Classification) {
  struct Case {
    SOsVersion v;
    int code;
    const char* name;
  } cases[] = {
      {{0, 3, 10, 0}, 1, "3.1"},       {{1, 4, 0, 950}, 2, "95"},
      {{1, 4, 0, 0x04001111}, 3, "95OSR2"},  // the build is the low word
      {{1, 4, 10, 1998}, 4, "98"},     {{1, 4, 10, 2222}, 5, "98SE"},
      {{1, 4, 10, 2000}, 0, "不明"},   {{1, 4, 90, 3000}, 6, "ME"},
      {{2, 3, 51, 0}, 7, "NT3.5"},     {{2, 4, 0, 1381}, 8, "NT4.0"},
      {{2, 5, 0, 2195}, 9, "2000"},    {{2, 5, 1, 2600}, 10, "XP"},
      {{2, 6, 1, 7601}, 0, "不明"},    {{3, 0, 0, 0}, 0, "不明"},
  };
  for (const Case& c : cases) {
    const int code = ClassifyWindowsVersion(c.v);
    EXPECT_EQ(code, c.code) << c.name;
    // The name comes back in Shift-JIS and is converted before it is compared with the UTF-8
    // literal.
    EXPECT_EQ(SjisToUtf8(WindowsVersionName(code)), c.name);
  }
  EXPECT_EQ(SjisToUtf8(WindowsVersionName(99)), "不明");
}

TEST(WindowsVersionTable, LinuxReportsNoWindowsVersion) {
  EXPECT_EQ(WindowsVersionCode(), 0);
  EXPECT_EQ(WindowsVersionCode(), 0);
}
