// Any box text: reading its time of day never fails and the seconds left from it to itself are 0.
#include "steps/time_of_day.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto time = steps::ReadTimeOfDay(text);
  if (time && steps::SecondsLeft(*time, *time) != 0) std::abort();
  return 0;
}
