// libFuzzer target over the balloon tip's markup: no crash, no empty run, no two adjacent runs of
// one colour, and
// every colour a 24-bit RGB value.
#include "runtime/balloon_markup.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string html(reinterpret_cast<const char*>(data), size);
  const auto runs = rt::ParseBalloonMarkup(html, 0x123456);
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].text.empty()) abort();
    if (i > 0 && runs[i].color == runs[i - 1].color) abort();
    if (runs[i].color > 0xFFFFFF) abort();
  }
  return 0;
}
