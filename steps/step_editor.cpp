// The step editor: loads a step from the list, appends or writes one back, deletes one, helps fill
// in the content, and chooses the dictionary and the current picture. UI thread only.
#include "steps/step_editor.h"

#include <string>

#include "app/globals.h"
#include "app/handlers.h"
#include "plugin/automation_plugin.h"
#include "runtime/forms.h"
#include "runtime/text.h"
#include "steps/editor_files.h"
#include "steps/file_dialogs.h"

namespace steps {

const char kStepList[] = "超级列表框1";
const char kContactCaption[] = "Tarvo辅助工具 By Vandry";

std::string PictureFolder() { return rt::GetProgramDirectory() + "\\tuwen"; }

bool SaveWholeFile(const std::string& path, const std::string& bytes) {
  if (WriteWholeFile(path, bytes)) return true;
  rt::ShowMessageBox("文件写入失败：" + path + "\r\n请核实文件或磁盘是否只读、文件是否被占用，以及有无写入权限！", 0,
                     kContactCaption);
  return false;
}

namespace {

// The editor's fields, in cell order 1..5 (cell 0 is the number).
const char kNameField[] = "编辑框1";
const char kTypeField[] = "组合框1";
const char kActionField[] = "组合框2";
const char kDelayField[] = "编辑框3";
const char kContentField[] = "编辑框2";
const char kEditedNumber[] = "编辑框4";
const char* const kCellFields[] = {kEditedNumber, kNameField, kTypeField, kActionField, kDelayField, kContentField};

const char kPointType[] = "找坐标|点";
const char kTextType[] = "找文字|线";
const char kBitmapType[] = "找位图|面";

// Cells 1 to 5 of the row from the editor's fields, each read as it is written.
void WriteFieldsIntoRow(int row) {
  for (int column = 1; column < 6; ++column) rt::SetListCellText(kStepList, row, column, rt::ReadText(kCellFields[column]));
}

std::string NextStepName() { return "执行" + rt::ToText(rt::GetListItemCount(kStepList) + 1); }

HWND Owner() { return rt::GetWindowHandle(""); }

// The row that the last click loaded into the editor (-1 for none). Numbers can repeat (a delete
// leaves a gap that the next append fills again), so an update goes to this row, not to the first
// row of the edited number. Rows move only when one is deleted, and a delete leaves the editing
// state, so the index stays that row's own while 编辑框4 holds its number.
int editedRow = -1;

}  // namespace
}  // namespace steps

using namespace steps;

void LoadStepIntoEditor() {
  const int row = rt::ReadCurrentRow(kStepList);
  editedRow = row;
  for (int column = 0; column < 6; ++column) rt::WriteText(kCellFields[column], rt::GetListCellText(kStepList, row, column));
}

void AddOrUpdateStep() {
  const std::string editedNumber = rt::ReadText(kEditedNumber);
  if (!editedNumber.empty()) {
    // The clicked row, while it is there and still carries the number (a row that is not there
    // reads as empty); else nothing changes.
    if (rt::GetListCellText(kStepList, editedRow, 0) != editedNumber) return;
    WriteFieldsIntoRow(editedRow);
    rt::WriteText(kEditedNumber, "");
    return;
  }
  if (rt::ReadText(kNameField).empty() || rt::ReadText(kContentField).empty()) {
    rt::ShowMessageBox("请核查内容是否填写完整", 0, kContactCaption);
    return;
  }
  const int row = rt::GetListItemCount(kStepList);
  const std::string number = rt::ToText(row + 1);
  rt::InsertListItem(kStepList, -1, number);
  rt::WriteCurrentRow(kStepList, row);
  rt::SetListCellText(kStepList, row, 0, number);
  WriteFieldsIntoRow(row);
  rt::WriteText(kNameField, NextStepName());
  rt::WriteText(kContentField, "");
}

void DeleteStep() {
  rt::DeleteListItem(kStepList, rt::ReadCurrentRow(kStepList));
  rt::WriteText(kNameField, NextStepName());
  rt::WriteText(kContentField, "");
  rt::WriteText(kEditedNumber, "");
}

void PromptStepContent(int, int, int) {
  const std::string type = rt::ReadText(kTypeField);
  if (type == kPointType) {
    rt::SetStatusPartText("状态条1", 1, "通过操作界面靶标拖动获得特征点坐标！");
  } else if (type == kTextType) {
    rt::SetStatusPartText("状态条1", 1, "找文字前一定先要设定字库，格式：文字|色值");
  } else if (type == kBitmapType) {
    const std::string path =
        ShowOpenFileDialog(Owner(), rt::GetProgramDirectory(), std::nullopt, std::string("位图(*.bmp)|*.bmp"));
    SetCurrentPicturePath(path);
    if (path.empty()) return;
    const std::string name = ExtractFileTitle(path, true);
    if (!FindDirectoryEntry(PictureFolder())) MakeDirectory(PictureFolder());
    CopyFileTo(path, PictureFolder() + "\\" + name, 0);
    rt::WriteText(kContentField, name);
  }
}

void ChooseDictionary() {
  const std::string path =
      ShowOpenFileDialog(Owner(), rt::GetProgramDirectory(), std::nullopt, std::string("文本(*.txt)|*.txt"));
  if (path.empty()) return;
  const std::string title = ExtractFileTitle(path, true);
  if (!IsDirectory(PictureFolder())) MakeDirectory(PictureFolder());
  // A dictionary that cannot be read leaves an older copy of the same name as it is; without one,
  // the copy is an empty file.
  const std::optional<std::string> bytes = ReadWholeFile(path);
  const std::string copy = PictureFolder() + "\\" + title;
  if (bytes || GetFileAttributesA(copy.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // A copy that could not be written is not loaded, nor shown as the dictionary in use.
    if (!SaveWholeFile(copy, bytes.value_or(""))) return;
  }
  pluginResultSink = pluginInstance ? pluginInstance->SetDict(0, "tuwen\\" + title) : 0;
  rt::WriteText("字库位置", path);
}

void ChooseCurrentPicture(int, int, int) {
  const std::string path = ShowOpenFileDialog(Owner(), rt::GetProgramDirectory());
  SetCurrentPicturePath(path);
  rt::WritePicture("图片框2", ReadWholeFile(path).value_or(""));
}
