// Scheme files: the whole step list saved to a text file, and a file's steps appended to the list.
// UI thread only.
#include <string>
#include <vector>

#include "app/handlers.h"
#include "runtime/forms.h"
#include "runtime/text.h"
#include "steps/editor_files.h"
#include "steps/file_dialogs.h"
#include "steps/scheme_format.h"
#include "steps/step_editor.h"

namespace {

const char kSchemeFilter[] = "文本(*.txt)|*.txt";

std::string SchemeFolder() { return rt::GetProgramDirectory() + "\\fangan"; }

}  // namespace

using namespace steps;

void SaveScheme() {
  const int count = rt::GetListItemCount(kStepList);
  if (count == 0) {
    rt::ShowMessageBox("我去，木有内容，存个毛线！", 0, kContactCaption);
    return;
  }
  std::vector<StepCells> rows(count);
  for (int row = 0; row < count; ++row)
    for (int column = 0; column < 6; ++column) rows[row][column] = rt::GetListCellText(kStepList, row, column);
  const std::string text = BuildSchemeText(rows);
  if (!IsDirectory(SchemeFolder())) MakeDirectory(SchemeFolder());
  const std::string path =
      ShowSaveFileDialog(rt::GetWindowHandle(""), SchemeFolder(), std::string("保存方案"), std::string(kSchemeFilter));
  if (!path.empty()) SaveWholeFile(path, text);
}

void OpenScheme() {
  const std::string path =
      ShowOpenFileDialog(rt::GetWindowHandle(""), SchemeFolder(), std::nullopt, std::string(kSchemeFilter));
  if (path.empty()) return;
  for (const StepCells& cells : ParseSchemeText(ReadWholeFile(path).value_or(""))) {
    const int row = rt::GetListItemCount(kStepList);
    rt::InsertListItem(kStepList, -1, rt::ToText(row + 1));
    rt::WriteCurrentRow(kStepList, row);
    for (int column = 0; column < 6; ++column) rt::SetListCellText(kStepList, row, column, cells[column]);
  }
}
