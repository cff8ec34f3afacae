// The step list as scheme files see it: the rows that 保存 writes, and the rows that 打开 appends
// (the handlers themselves are declared in app/handlers.h). UI thread only.
#pragma once

#include <string>
#include <vector>

#include "steps/scheme_format.h"

namespace steps {

// The step list's rows, every cell, in list order.
std::vector<StepCells> ReadStepRows();

// What 打开 does with the chosen file: appends a row for each of its lines, each made the current
// row as it comes, so that the last one is current and in view at the end.
void AppendSchemeFile(const std::string& path);

}  // namespace steps
