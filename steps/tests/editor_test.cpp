// The step editor on the real main window: the list, the editor's fields, the message box, the
// file dialogs, the folder "tuwen" with real files, and SetDict as the test plugin server sees it.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "app/tests/main_window_fixture.h"
#include "plugin/automation_plugin.h"
#include "plugin/tests/test_server_client.h"
#include "runtime/controls.h"
#include "runtime/forms.h"
#include "steps/tests/dialog_driver.h"
#include "steps/tests/editor_window.h"
#include "steps/step_editor.h"
#include "steps/tests/test_files.h"

namespace steps {
namespace {

using testkit::CancelDialog;
using testkit::ChooseFile;
using testkit::DialogDriver;
using testkit::kList;
using Row = std::vector<std::string>;

// The caption expected on the editor's message boxes, checked against the box that 添加 shows.
const char kCaption[] = "Tarvo辅助工具 By Vandry";

// Adds nothing to EditorWindowTest. Every test starts from an empty list and the start values 执行1,
// 找坐标|点, 单击, 1000, and empty 编辑框2 and 编辑框4.
class StepEditor : public testkit::EditorWindowTest {};

TEST_F(StepEditor, FirstAppendGivesRowOneAndTheNextNameAndKeepsAppending) {
  main_window::SetText("编辑框2", "100|200");
  main_window::Click("添加");
  // A row's cells, in order: number, 编辑框1, 组合框1, 组合框2, 编辑框3, 编辑框2.
  EXPECT_EQ(Rows(), (std::vector<Row>{{"1", "执行1", "找坐标|点", "单击", "1000", "100|200"}}));
  EXPECT_EQ(rt::ReadCurrentRow(kList), 0);
  // After an append, only the name moves on, to 执行 plus the next count. Type, 组合框2 and 编辑框3 keep
  // what was entered, and the content and 编辑框4 empty.
  EXPECT_EQ(main_window::Text("编辑框1"), "执行2");
  EXPECT_EQ(main_window::Text("编辑框2"), "");
  EXPECT_EQ(main_window::Text("编辑框4"), "");
  EXPECT_EQ(main_window::Text("组合框1"), "找坐标|点");
  EXPECT_EQ(main_window::Text("编辑框3"), "1000");

  main_window::SetText("组合框1", "找文字|线");
  main_window::SetText("编辑框3", "20");
  main_window::SetText("编辑框2", "确定|ffffff");
  main_window::Click("添加");
  // The second row takes the changed type, 编辑框3 and content, and becomes the current row at index
  // 1.
  EXPECT_EQ(Rows().back(), (Row{"2", "执行2", "找文字|线", "单击", "20", "确定|ffffff"}));
  EXPECT_EQ(rt::ReadCurrentRow(kList), 1);
  EXPECT_EQ(main_window::Text("编辑框1"), "执行3");
}

// The next number is the row count plus one, not the highest number plus one. After the delete, 2
// rows remain, so the next append is numbered 3 again.
TEST_F(StepEditor, DeletingTheMiddleOfThreeLeavesAGapThatTheNextAppendRepeats) {
  AppendSteps(3);
  ClickRow(1);
  // Clicking a row loads it into the fields. 编辑框4 holds its number, and 编辑框2 holds the 2|2 that
  // AppendSteps gave it.
  EXPECT_EQ(main_window::Text("编辑框4"), "2");
  EXPECT_EQ(main_window::Text("编辑框1"), "执行2");
  EXPECT_EQ(main_window::Text("编辑框2"), "2|2");
  main_window::Click("删除");
  EXPECT_EQ(Numbers(), (Row{"1", "3"}));
  // The delete resets the name to 执行 plus count+1, which is 执行3 with two rows left.
  EXPECT_EQ(main_window::Text("编辑框1"), "执行3");
  EXPECT_EQ(main_window::Text("编辑框2"), "");
  EXPECT_EQ(main_window::Text("编辑框4"), "");
  main_window::SetText("编辑框2", "9|9");
  main_window::Click("添加");
  EXPECT_EQ(Numbers(), (Row{"1", "3", "3"}));
}

// Delete the first of 1, 2, 3 and append: two rows are numbered 3. An update goes into the row that
// was clicked, whichever of the two it is, and the other keeps its step.
TEST_F(StepEditor, AnUpdateGoesIntoTheClickedRowAmongRowsOfTheSameNumber) {
  // SetUp is called again on each pass to empty the list and reset the fields, since the fixture's
  // own SetUp ran once before the loop.
  for (const int clicked : {1, 2}) {
    SCOPED_TRACE(clicked);
    EditorWindowTest::SetUp();
    AppendSteps(3);
    ClickRow(0);
    main_window::Click("删除");
    main_window::SetText("编辑框2", "新|新");
    main_window::Click("添加");
    const std::vector<Row> before = Rows();
    // Deleting row 1 leaves 2 and 3, and the next append is numbered 2+1=3.
    ASSERT_EQ(Numbers(), (Row{"2", "3", "3"}));
    // The two rows of number 3 must differ (3|3 against 新|新), or the test could not tell which one
    // the update changed.
    ASSERT_NE(before[1], before[2]);

    ClickRow(clicked);
    ASSERT_EQ(main_window::Text("编辑框4"), "3");
    main_window::SetText("编辑框1", "");  // an update accepts empty fields
    main_window::SetText("组合框2", "双击");
    main_window::SetText("编辑框2", "");
    main_window::Click("添加");
    std::vector<Row> expected = before;
    // The type and 编辑框3 come from the clicked row as loaded. The name and content go in empty, as
    // set.
    expected[clicked] = {"3", "", "找坐标|点", "双击", "1000", ""};
    EXPECT_EQ(Rows(), expected);
    // The update ends the editing state by emptying 编辑框4, and the updated row stays current.
    EXPECT_EQ(main_window::Text("编辑框4"), "");
    EXPECT_EQ(rt::ReadCurrentRow(kList), clicked);
  }
}

// The clicked row no longer there, or no longer of the edited number: nothing changes, and the
// editor stays in its editing state.
TEST_F(StepEditor, AnUpdateWithoutTheClickedRowChangesNothing) {
  AppendSteps(3);
  ClickRow(2);
  // The clicked row is number 3, but 编辑框4 now says 2, so 添加 must find no match.
  main_window::SetText("编辑框4", "2");  // the number of another row
  main_window::SetText("编辑框1", "新");
  std::vector<Row> before = Rows();
  main_window::Click("添加");
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(main_window::Text("编辑框4"), "2");

  ClickRow(2);
  // The row goes directly, not through 删除, so the fields keep their editing state.
  rt::DeleteListItem(kList, 2);  // gone, by whatever means
  main_window::SetText("编辑框1", "新");
  before = Rows();
  main_window::Click("添加");
  EXPECT_EQ(Rows(), before);
  // Index 2 no longer exists among the two rows left, so nothing changes and 编辑框4 still shows 3.
  EXPECT_EQ(main_window::Text("编辑框4"), "3");
}

TEST_F(StepEditor, AClickBelowTheRowsEmptiesTheFieldsAndAddComplains) {
  AppendSteps(2);
  ClickRow(0);
  ASSERT_EQ(main_window::Text("编辑框4"), "1");
  ClickBelowRows();
  // A click on no row clears every field, the combo boxes and 编辑框3 included, not just the ones an
  // append clears.
  for (const char* field : {"编辑框1", "组合框1", "组合框2", "编辑框3", "编辑框2", "编辑框4"})
    EXPECT_EQ(main_window::Text(field), "") << field;
  // With 编辑框4 empty, 添加 is an append and complains about empty fields, unlike the update above.
  // The two rows stay.
  const MessageBoxSeen box = ClickAndCloseMessageBox("添加");
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.text, "请核查内容是否填写完整");
  EXPECT_EQ(box.caption, kCaption);
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(StepEditor, DeleteWithoutACurrentRowStillResetsTheFields) {
  AppendSteps(2);
  // Index -1 applies the state to every item. Clearing selected and focused leaves no current row.
  ListView_SetItemState(main_window::Handle(kList), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ASSERT_EQ(rt::ReadCurrentRow(kList), -1);
  main_window::SetText("编辑框4", "7");
  main_window::SetText("编辑框2", "abc");
  main_window::SetText("编辑框1", "名");
  main_window::Click("删除");
  // Nothing is deleted, yet the fields reset as after a delete: name 执行3 from the two rows.
  EXPECT_EQ(Numbers(), (Row{"1", "2"}));
  EXPECT_EQ(main_window::Text("编辑框1"), "执行3");
  EXPECT_EQ(main_window::Text("编辑框2"), "");
  EXPECT_EQ(main_window::Text("编辑框4"), "");
}

TEST_F(StepEditor, ReleasingOverTheContentFieldHintsForPointsAndTexts) {
  struct Case {
    const char* type;
    const char* hint;
  };
  const Case cases[] = {{"找坐标|点", "通过操作界面靶标拖动获得特征点坐标！"},
                        {"找文字|线", "找文字前一定先要设定字库，格式：文字|色值"},
                        {"找别的", "不变"}};
  for (const Case& c : cases) {
    // The part is reset on every pass, so a hint left by the previous case cannot match the next
    // one.
    rt::SetStatusPartText("状态条1", 1, "不变");
    main_window::SetText("组合框1", c.type);
    DialogDriver driver([](HWND dialog) { CancelDialog(dialog); }, 500);
    ReleaseOverContent();
    EXPECT_EQ(rt::GetStatusPartText("状态条1", 1), c.hint) << c.type;
    // The driver would cancel any dialog. Acted false shows that none opened for these types.
    EXPECT_FALSE(driver.Acted()) << c.type;
  }
}

TEST_F(StepEditor, CancelledBitmapChoiceEmptiesOnlyTheCurrentPicture) {
  // The picture folder is removed first, so the check at the end shows that a cancelled choice
  // does not create it.
  testkit::RemoveFolder(PictureFolder());
  SetCurrentPicturePath("C:\\old.bmp");
  main_window::SetText("组合框1", "找位图|面");
  main_window::SetText("编辑框2", "旧.bmp");
  testkit::DialogSeen seen;
  {
    DialogDriver driver([&](HWND dialog) {
      // The dialog's caption and filter are read before cancelling, then checked after the
      // driver's scope.
      testkit::ReadDialog(dialog, seen);
      CancelDialog(dialog);
    });
    ReleaseOverContent();
    EXPECT_TRUE(driver.Acted());
  }
  EXPECT_EQ(seen.caption, "打开文件");
  EXPECT_EQ(seen.filter, "位图(*.bmp)");
  EXPECT_EQ(CurrentPicturePath(), "");
  // Only the current picture path is emptied. The content field keeps its old name.
  EXPECT_EQ(main_window::Text("编辑框2"), "旧.bmp");
  EXPECT_EQ(GetFileAttributesA(PictureFolder().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(StepEditor, BitmapFromAnotherFolderIsCopiedIntoTuwenUnderItsTitle) {
  testkit::RemoveFolder(PictureFolder());
  // The source sits in another folder and its name has a space, so the copy must keep the whole
  // title.
  const std::string source = testkit::MakeCleanFolder("别处.目录") + "\\按钮 一.bmp";
  testkit::WriteFile(source, "BM new");
  main_window::SetText("组合框1", "找位图|面");
  for (int pass = 0; pass < 2; ++pass) {  // the second time over an older copy
    // The older copy is longer than "BM new". An overwrite that kept the file's tail would read
    // back more than "BM new".
    if (pass == 1) testkit::WriteFile(PictureFolder() + "\\按钮 一.bmp", "BM older and longer");
    DialogDriver driver([&](HWND dialog) { ChooseFile(dialog, source); });
    ReleaseOverContent();
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(testkit::ReadFile(PictureFolder() + "\\按钮 一.bmp"), "BM new") << pass;
    // The content field gets the file's title alone, while the current picture path keeps the full
    // source path.
    EXPECT_EQ(main_window::Text("编辑框2"), "按钮 一.bmp");
    EXPECT_EQ(CurrentPicturePath(), source);
  }
  EXPECT_EQ(testkit::ReadFile(source), "BM new");
}

class DictionaryChoice : public testkit::EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    ASSERT_TRUE(test_plugin::CreateIntoPluginObject());
    ASSERT_TRUE(control_.Open());
    control_.Reset();
    // The test server answers SetDict with 1. The sink is zeroed so a test can see that answer
    // arrive there.
    control_.SetAnswer("SetDict", 1.0);
    pluginResultSink = 0;
    // A known start text, so a cancelled or failed choice can be seen to leave 字库位置 as it was.
    main_window::SetText("字库位置", "找字前须先加载字库!");
  }
  std::string Choose(const std::string& path) {
    // An empty path cancels the dialog; any other path is chosen in it.
    DialogDriver driver([&](HWND dialog) { path.empty() ? CancelDialog(dialog) : ChooseFile(dialog, path); });
    main_window::Click("选择字库");
    EXPECT_TRUE(driver.Acted());
    return main_window::Text("字库位置");
  }
  test_plugin::Control control_;
};

TEST_F(DictionaryChoice, CopiesIntoTuwenAndLoadsTheCopy) {
  testkit::RemoveFolder(PictureFolder());
  const std::string source = testkit::MakeCleanFolder("字库.来源") + "\\我的字库.txt";
  // CR LF and a zero byte in the text. Comparing the whole copy with the source fails a copy that
  // stops at the zero or changes the line ends.
  testkit::WriteFile(source, std::string("dictionary\r\nlines") + '\0' + "with a zero byte");
  EXPECT_EQ(Choose(source), source);
  EXPECT_EQ(testkit::ReadFile(PictureFolder() + "\\我的字库.txt"), testkit::ReadFile(source));
  const auto calls = control_.CallsOf("SetDict");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].arguments.size(), 2u);
  EXPECT_EQ(calls[0].arguments[0].value.ToInt(), 0);
  // SetDict gets 0 and the copy's path under tuwen, not the source path, while 字库位置 shows the
  // source.
  EXPECT_EQ(calls[0].arguments[1].value.ToText(), "tuwen\\我的字库.txt");
  EXPECT_EQ(pluginResultSink, 1);
}

TEST_F(DictionaryChoice, CancelledLeavesEverythingAsItWas) {
  // On cancel, 字库位置 keeps its start text, SetDict is not called and the sink stays 0.
  EXPECT_EQ(Choose(""), "找字前须先加载字库!");
  EXPECT_TRUE(control_.CallsOf("SetDict").empty());
  EXPECT_EQ(pluginResultSink, 0);
}

TEST_F(DictionaryChoice, AnUnreadableDictionaryKeepsAnOlderCopy) {
  const std::string source = testkit::MakeCleanFolder("字库.锁住") + "\\锁住.txt";
  testkit::WriteFile(source, "locked");
  CreateDirectoryA(PictureFolder().c_str(), nullptr);
  testkit::WriteFile(PictureFolder() + "\\锁住.txt", "older copy");
  {
    // Share mode 0 keeps any other open of the source failing while this handle is held.
    HANDLE lock = CreateFileA(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Choose(source), source);
    CloseHandle(lock);
  }
  // The older copy stays untouched, yet SetDict is still called once and the source shows as
  // chosen.
  EXPECT_EQ(testkit::ReadFile(PictureFolder() + "\\锁住.txt"), "older copy");
  EXPECT_EQ(control_.CallsOf("SetDict").size(), 1u);
}

// A copy that cannot be written (a folder stands where it should go) is named in a message box;
// the dictionary is then neither loaded nor shown as chosen.
TEST_F(DictionaryChoice, ACopyThatCannotBeWrittenIsNamedAndNotLoaded) {
  const std::string source = testkit::MakeCleanFolder("字库.来源") + "\\挡住.txt";
  testkit::WriteFile(source, "dictionary");
  testkit::RemoveFolder(PictureFolder());
  CreateDirectoryA(PictureFolder().c_str(), nullptr);
  const std::string copy = PictureFolder() + "\\挡住.txt";
  // A folder at the copy's path makes writing the copy fail.
  ASSERT_TRUE(CreateDirectoryA(copy.c_str(), nullptr));
  const MessageBoxSeen box = ClickChooseAndCloseMessageBox("选择字库", source);
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.text, "文件写入失败：" + copy + "\r\n请核实文件或磁盘是否只读、文件是否被占用，以及有无写入权限！");
  EXPECT_EQ(box.caption, "Tarvo辅助工具 By Vandry");
  EXPECT_TRUE(control_.CallsOf("SetDict").empty());
  EXPECT_EQ(main_window::Text("字库位置"), "找字前须先加载字库!");
  // The blocking folder is taken away again, so it does not remain at that path in the picture
  // folder.
  RemoveDirectoryA(copy.c_str());
}

TEST_F(StepEditor, CurrentPictureIsChosenAndShownOrEmptied) {
  const std::string picture = testkit::MakeCleanFolder("图片") + "\\三乘二.bmp";
  testkit::WriteFile(picture, testkit::BitmapFile(3, 2));
  HWND box = main_window::Handle("图片框2");
  {
    DialogDriver driver([&](HWND dialog) { ChooseFile(dialog, picture); });
    // The press and release are sent straight to 图片框2, which opens the file dialog.
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(driver.Acted());
  }
  EXPECT_EQ(CurrentPicturePath(), picture);
  SIZE shown = rt::internal::PictureBoxPictureSize(box);
  // The 3×2 bitmap is shown at its own size.
  EXPECT_EQ(shown.cx, 3);
  EXPECT_EQ(shown.cy, 2);
  {
    DialogDriver driver([&](HWND dialog) { CancelDialog(dialog); });
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }
  EXPECT_EQ(CurrentPicturePath(), "");
  shown = rt::internal::PictureBoxPictureSize(box);
  // After a cancelled choice, the path is empty and the box shows no picture, width 0.
  EXPECT_EQ(shown.cx, 0);
}

}  // namespace
}  // namespace steps
