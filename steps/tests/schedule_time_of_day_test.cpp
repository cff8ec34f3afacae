#include "steps/time_of_day.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using steps::ReadTimeOfDay;
using steps::SecondsLeft;
using steps::TimeOfDay;

struct ReadCase {
  const char* text;
  int hours, minutes, seconds;
};

TEST(TimeOfDay, ReadsTheLastEightBytesAfterTrailingSpaces) {
  const ReadCase cases[] = {
      {"现在时间2024-05-01 09:29:58", 9, 29, 58},
      {"09:30:00", 9, 30, 0},
      {"预设时间2024-05-01 09:30:00   ", 9, 30, 0},   // half-width spaces after the time
      {"预设时间09:30:00　　", 9, 30, 0},             // full-width spaces
      {"预设时间09:30:00 　 ", 9, 30, 0},             // both kinds mixed
      {"预设时间 9:30:00", 9, 30, 0},                 // the eight bytes begin with the space
      {"2024-05-019:30:00", 19, 30, 0},               // no space: the hours take the date's digits
      {"9:30:00", 9, 30, 0},                          // shorter than eight bytes: the whole text
      {"10:00:00:", 0, 0, 0},                         // "0:00:00:" : a closing ":" adds no field
      {"1:2:3:45", 1, 2, 3},                          // more than three fields: the first three
      {"ab:cd:ef", 0, 0, 0},                          // fields that are no numbers read as 0
      {"现在时间+1:-2:３", 1, -2, 3},                 // signs and a full-width digit
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto time = ReadTimeOfDay(c.text);
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(time->hours, c.hours);
    EXPECT_EQ(time->minutes, c.minutes);
    EXPECT_EQ(time->seconds, c.seconds);
  }
}

TEST(TimeOfDay, TextsWithoutThreeFieldsGiveNoTime) {
  const char* const texts[] = {
      "",                  // no network time at all
      "现在时间",          // the network time was empty
      "预设时间",
      "   ",
      "12:30",             // two fields
      "预设时间09:30:",    // the last field missing
      "2024-05-01 093000", // no ":" in the last eight bytes
      "09:30:00 extra",    // the time is not at the end
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ReadTimeOfDay(text).has_value());
  }
}

TEST(TimeOfDay, SecondsLeftCountWithinTheDayAndCanBeNegative) {
  struct Case {
    TimeOfDay target, now;
    int left;
  };
  const Case cases[] = {
      {{9, 30, 0}, {9, 29, 58}, 2},
      {{9, 30, 0}, {9, 30, 0}, 0},
      {{9, 30, 0}, {9, 30, 1}, -1},
      {{9, 30, 0}, {10, 0, 0}, -1800},
      {{10, 0, 0}, {9, 59, 59}, 1},
      {{23, 59, 59}, {0, 0, 0}, 86399},
      {{0, 0, 0}, {23, 59, 59}, -86399},
      {{99999, 0, 0}, {-9999, 0, 0}, 395992800},  // the largest hours that fit in eight bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SecondsLeft(c.target, c.now), c.left)
        << c.target.hours << ":" << c.target.minutes << ":" << c.target.seconds << " from " << c.now.hours
        << ":" << c.now.minutes << ":" << c.now.seconds;
  }
}

}  // namespace
