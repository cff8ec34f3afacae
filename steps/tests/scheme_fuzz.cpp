// libFuzzer target over the scheme reader: any bytes read without a crash, and every row whose
// cells hold no space, CR, LF or zero byte and end on a whole character comes back from the file
// that the writer makes of it.
#include "steps/scheme_format.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A cell is well formed when a scheme line can carry it: no separator bytes, and no GBK lead byte
// left without its second byte at the end (it would join the following separator).
bool IsWellFormedCell(const std::string& cell) {
  for (size_t i = 0; i < cell.size(); ++i) {
    const auto c = static_cast<unsigned char>(cell[i]);
    if (c == ' ' || c == '\r' || c == '\n' || c == 0) return false;
    if (c >= 0x81 && c <= 0xFE) {
      if (i + 1 >= cell.size()) return false;
      const auto second = static_cast<unsigned char>(cell[++i]);
      if (second == ' ' || second == '\r' || second == '\n' || second == 0) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  (void)steps::ParseSchemeText(bytes);

  // The same bytes cut into cells at 0x1F: six cells to a row.
  std::vector<steps::StepCells> rows;
  steps::StepCells row;
  size_t cell = 0, start = 0;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != '\x1F') continue;
    row[cell] = bytes.substr(start, i - start);
    start = i + 1;
    if (++cell == row.size()) {
      bool wellFormed = true;
      for (const std::string& text : row) wellFormed = wellFormed && IsWellFormedCell(text);
      if (wellFormed) rows.push_back(row);
      cell = 0;
    }
  }
  if (steps::ParseSchemeText(steps::BuildSchemeText(rows)) != rows) abort();
  return 0;
}
