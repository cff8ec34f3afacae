// The scheduled start's reading of times: the time of day at the end of a box's text and the
// seconds from one time of day to another. Portable: no Windows, built and tested natively too.
#pragma once

#include <optional>
#include <string_view>

namespace steps {

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};

// The time of day that ends a box's text: trailing half- and full-width spaces removed, the last
// eight bytes split at ":", the first three fields read as numbers (leading spaces and full-width
// digits allowed, anything else reads as 0). Whatever comes before those eight bytes (a date,
// "现在时间", "预设时间") is ignored. Gives nothing when the eight bytes hold fewer than three
// fields, for instance an empty network time or a target text without two ":".
std::optional<TimeOfDay> ReadTimeOfDay(std::string_view boxText);

// (target - now) in seconds within one day, the date taking no part: negative once the target
// time of day has passed.
int SecondsLeft(const TimeOfDay& target, const TimeOfDay& now);

}  // namespace steps
