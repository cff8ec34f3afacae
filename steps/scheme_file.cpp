// Scheme files: the whole step list saved to a text file, and a file's steps appended to the list.
// UI thread only.
#include <string>
#include <vector>

#include "app/handlers.h"
#include "runtime/forms.h"
#include "runtime/text.h"
#include "steps/editor_files.h"
#include "steps/file_dialogs.h"
#include "steps/scheme_file.h"
#include "steps/scheme_format.h"
#include "steps/step_editor.h"

namespace {

const char kSchemeFilter[] = "文本(*.txt)|*.txt";

std::string SchemeFolder() { return rt::GetProgramDirectory() + "\\fangan"; }

}  // namespace

namespace steps {

std::vector<StepCells> ReadStepRows() {
  const int count = rt::GetListItemCount(kStepList);
  std::vector<StepCells> rows(count);
  for (int row = 0; row < count; ++row)
    for (int column = 0; column < 6; ++column) rows[row][column] = rt::GetListCellText(kStepList, row, column);
  return rows;
}

void AppendSchemeFile(const std::string& path) {
  const std::vector<StepCells> lines = ParseSchemeText(ReadWholeFile(path).value_or(""));
  if (lines.empty()) return;
  // Rows go in undrawn; the list draws them all, and scrolls to the last, once the last is in.
  const rt::DrawingHeld held(kStepList);
  for (const StepCells& cells : lines) {
    const int row = rt::GetListItemCount(kStepList);
    rt::InsertListItem(kStepList, -1, rt::ToText(row + 1));
    rt::WriteCurrentRow(kStepList, row);
    for (int column = 0; column < 6; ++column) rt::SetListCellText(kStepList, row, column, cells[column]);
  }
}

}  // namespace steps

using namespace steps;

void SaveScheme() {
  if (rt::GetListItemCount(kStepList) == 0) {
    rt::ShowMessageBox("我去，木有内容，存个毛线！", 0, kContactCaption);
    return;
  }
  const std::string text = BuildSchemeText(ReadStepRows());
  if (!IsDirectory(SchemeFolder())) MakeDirectory(SchemeFolder());
  const std::string path =
      ShowSaveFileDialog(rt::GetWindowHandle(""), SchemeFolder(), std::string("保存方案"), std::string(kSchemeFilter));
  if (!path.empty()) SaveWholeFile(path, text);
}

void OpenScheme() {
  const std::string path =
      ShowOpenFileDialog(rt::GetWindowHandle(""), SchemeFolder(), std::nullopt, std::string(kSchemeFilter));
  if (!path.empty()) AppendSchemeFile(path);
}
