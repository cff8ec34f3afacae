// libFuzzer target over the text helpers: no crash, and the pieces of SplitText joined with the
// delimiter give back the text (less a trailing delimiter).
#include "runtime/text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t cut = data[0] % 3 + 1;  // delimiter of 1..3 bytes taken from the input
  if (size < 1 + cut) return 0;
  const std::string delimiter(reinterpret_cast<const char*>(data + 1), cut);
  const std::string text(reinterpret_cast<const char*>(data + 1 + cut), size - 1 - cut);
  (void)rt::ToInteger(text);
  (void)rt::TrimTrailingSpaces(text);
  const auto pieces = rt::SplitText(text, delimiter);
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? delimiter : "") + pieces[i];
  if (joined != text && joined + delimiter != text) abort();
  return 0;
}
