// The scheme file's text: one line per step, the six cells joined by single spaces, CR LF after
// every line, no header. Portable: builds natively and under the libFuzzer build.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace steps {

// One step list row: number, name, type, action, delay, content.
using StepCells = std::array<std::string, 6>;

// The file's bytes for the rows, in order. Cells are written as they stand.
std::string BuildSchemeText(const std::vector<StepCells>& rows);

// The rows that a file's bytes give, in file order. The bytes count up to the first zero byte;
// lines end in CR LF (a missing final CR LF changes nothing); fields are separated by single
// spaces and fields after the sixth are dropped. An empty line gives no row; a line of fewer than
// six fields gives a row whose missing cells are empty (so a saved empty content comes back).
std::vector<StepCells> ParseSchemeText(std::string_view bytes);

}  // namespace steps
