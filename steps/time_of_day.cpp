#include "steps/time_of_day.h"

#include "runtime/text.h"

namespace steps {

namespace {
constexpr int kTimeOfDayBytes = 8;  // "hh:mm:ss"
}

std::optional<TimeOfDay> ReadTimeOfDay(std::string_view boxText) {
  const std::string tail = rt::GetTextRight(rt::TrimTrailingSpaces(boxText), kTimeOfDayBytes);
  const std::vector<std::string> fields = rt::SplitText(tail, ":");
  if (fields.size() < 3) return std::nullopt;
  return TimeOfDay{rt::ToInteger(fields[0]), rt::ToInteger(fields[1]), rt::ToInteger(fields[2])};
}

int SecondsLeft(const TimeOfDay& target, const TimeOfDay& now) {
  // Fields cut from eight bytes keep the result well inside an int; it is formed in 64 bits anyway.
  const long long left = (static_cast<long long>(target.hours) - now.hours) * 3600 +
                         (static_cast<long long>(target.minutes) - now.minutes) * 60 +
                         (static_cast<long long>(target.seconds) - now.seconds);
  return static_cast<int>(left);
}

}  // namespace steps
