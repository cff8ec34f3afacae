#include "steps/scheme_format.h"

#include "runtime/text.h"

namespace steps {

std::string BuildSchemeText(const std::vector<StepCells>& rows) {
  std::string text;
  for (const StepCells& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += ' ';
      text += row[i];
    }
    text += "\r\n";
  }
  return text;
}

std::vector<StepCells> ParseSchemeText(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  std::vector<StepCells> rows;
  for (const std::string& line : rt::SplitText(text, "\r\n")) {
    const std::vector<std::string> fields = rt::SplitText(line, " ");
    if (fields.empty()) continue;
    StepCells& row = rows.emplace_back();
    for (size_t i = 0; i < row.size() && i < fields.size(); ++i) row[i] = fields[i];
  }
  return rows;
}

}  // namespace steps
