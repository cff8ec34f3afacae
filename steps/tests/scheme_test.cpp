// Scheme files on the real main window: 保存 and 打开 with the real dialogs, the folder "fangan"
// and the files' bytes.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/main_window_fixture.h"
#include "runtime/forms.h"
#include "steps/tests/dialog_driver.h"
#include "steps/tests/editor_window.h"
#include "steps/tests/test_files.h"

namespace steps {
namespace {

using testkit::CancelDialog;
using testkit::ChooseFile;
using testkit::DialogDriver;
using Row = std::vector<std::string>;

// kExampleFile spells out these two rows: each line joins the six cells with single spaces and
// ends with CR LF, the exact bytes that the save tests compare against.
const Row kPointRow = {"1", "执行1", "找坐标|点", "单击", "1000", "100|200"};
const Row kBitmapRow = {"2", "执行2", "找位图|面", "双击", "500", "ok.bmp"};
const std::string kExampleFile =
    "1 执行1 找坐标|点 单击 1000 100|200\r\n"
    "2 执行2 找位图|面 双击 500 ok.bmp\r\n";

// The editor window from EditorWindowTest, plus the path of the fangan folder beside the test
// program. The folder is removed before each test, so a test can tell whether saving created it.
class SchemeFiles : public testkit::EditorWindowTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first. The folder is then deleted with everything in it, so a file left
    // by an earlier test never counts as saved.
    EditorWindowTest::SetUp();
    fangan_ = testkit::ProgramFolder() + "\\fangan";
    testkit::RemoveFolder(fangan_);
  }

  // Appends each row at the end of the list. The number goes in as the item (index -1 inserts
  // last), and columns 1 to 5 are set on the index the item takes, which is the count read before
  // the insert. Each row needs six cells.
  static void PutRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      const int index = rt::GetListItemCount(testkit::kList);
      rt::InsertListItem(testkit::kList, -1, row[0]);
      for (int column = 1; column < 6; ++column) rt::SetListCellText(testkit::kList, index, column, row[column]);
    }
  }

  // Clicks the button and answers its dialog with the path ("" cancels); what the dialog showed.
  static testkit::DialogSeen ClickAndAnswer(const char* button, const std::string& path) {
    // seen is captured by reference and filled by the driver's callback while the dialog is up; an
    // empty path cancels, and any other path is typed as the file name.
    testkit::DialogSeen seen;
    DialogDriver driver([&](HWND dialog) {
      testkit::ReadDialog(dialog, seen);
      path.empty() ? CancelDialog(dialog) : ChooseFile(dialog, path);
    });
    main_window::Click(button);
    // When no dialog appeared, Acted is false, the failure names the button, and seen comes back
    // unfilled.
    EXPECT_TRUE(driver.Acted()) << button;
    return seen;
  }

  // Writes the bytes to a file and opens it into the list.
  void Open(const std::string& bytes) {
    // MakeCleanFolder empties 方案 on every call, so each Open reads only the bytes just written.
    const std::string path = testkit::MakeCleanFolder("方案") + "\\读.txt";
    testkit::WriteFile(path, bytes);
    ClickAndAnswer("打开", path);
  }

  // The full path of the fangan folder beside the test program, set in SetUp.
  std::string fangan_;
};

// A bare name can only land in fangan if the save dialog starts there. The list must still hold
// both rows after saving.
TEST_F(SchemeFiles, SavingTheExampleWritesExactlyItsBytesIntoFangan) {
  PutRows({kPointRow, kBitmapRow});
  const testkit::DialogSeen seen = ClickAndAnswer("保存", "例子.txt");  // a bare name: the dialog's folder
  EXPECT_EQ(seen.caption, "保存方案");
  EXPECT_EQ(seen.filter, "文本(*.txt)");
  EXPECT_EQ(testkit::ReadFile(fangan_ + "\\例子.txt"), kExampleFile);
  EXPECT_EQ(Rows(), (std::vector<Row>{kPointRow, kBitmapRow}));
}

// Windows refuses to overwrite a hidden or system file with normal attributes; saving over one
// rewrites it as asked, and it stays hidden and system.
TEST_F(SchemeFiles, SavingOverAHiddenSystemFileRewritesItAndKeepsItsAttributes) {
  CreateDirectoryA(fangan_.c_str(), nullptr);
  const std::string path = fangan_ + "\\隐藏.txt";
  testkit::WriteFile(path, "an older scheme");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  PutRows({kPointRow, kBitmapRow});
  const MessageBoxSeen box = ClickChooseAndCloseMessageBox("保存", path);
  EXPECT_FALSE(box.shown) << box.text;
  EXPECT_EQ(testkit::ReadFile(path), kExampleFile);
  // Only these two bits are compared, so other attribute bits may change with the rewrite.
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  EXPECT_EQ(GetFileAttributesA(path.c_str()) & kept, kept);
  // Clears the attributes so the file is left ordinary after the test.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A file that cannot be written (here: another program holds it open without sharing) is named in
// a message box, and nothing passes as saved.
TEST_F(SchemeFiles, AFileThatCannotBeWrittenIsNamedInAMessageBox) {
  CreateDirectoryA(fangan_.c_str(), nullptr);
  const std::string path = fangan_ + "\\占用.txt";
  testkit::WriteFile(path, "held");
  // Share mode 0 grants no sharing, so any other open of the file, the program's write included,
  // fails while this handle is held.
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  PutRows({kPointRow});
  const MessageBoxSeen box = ClickChooseAndCloseMessageBox("保存", path);
  // The handle is closed only after the save attempt, so the file still holds its four old bytes.
  CloseHandle(held);
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.text, "文件写入失败：" + path + "\r\n请核实文件或磁盘是否只读、文件是否被占用，以及有无写入权限！");
  EXPECT_EQ(box.caption, "Tarvo辅助工具 By Vandry");
  EXPECT_EQ(testkit::ReadFile(path), "held");
}

TEST_F(SchemeFiles, OpeningAppendsTheFilesRowsEachTime) {
  CreateDirectoryA(fangan_.c_str(), nullptr);
  testkit::WriteFile(fangan_ + "\\例子.txt", kExampleFile);
  // The editor fields get values the file does not hold, which shows that opening leaves them
  // alone.
  main_window::SetText("编辑框4", "5");
  main_window::SetText("编辑框1", "执行9");
  const testkit::DialogSeen seen = ClickAndAnswer("打开", "例子.txt");
  EXPECT_EQ(seen.caption, "打开文件");
  EXPECT_EQ(seen.filter, "文本(*.txt)");
  EXPECT_EQ(Rows(), (std::vector<Row>{kPointRow, kBitmapRow}));
  // Rows count from 0, so row 1 is the last of the two appended.
  EXPECT_EQ(rt::ReadCurrentRow(testkit::kList), 1);
  EXPECT_EQ(main_window::Text("编辑框4"), "5");  // the editor is not touched
  EXPECT_EQ(main_window::Text("编辑框1"), "执行9");

  // The second open, this time with a full path, appends rather than replaces: the numbers repeat,
  // and the current row becomes 3, the last.
  ClickAndAnswer("打开", fangan_ + "\\例子.txt");
  EXPECT_EQ(Numbers(), (Row{"1", "2", "1", "2"}));
  EXPECT_EQ(rt::ReadCurrentRow(testkit::kList), 3);
}

// A scheme opened twice repeats its numbers: an edit goes into the row that was clicked.
TEST_F(SchemeFiles, AnEditToTheSecondCopyOfASchemeChangesOnlyThatRow) {
  Open(kExampleFile);
  Open(kExampleFile);
  ASSERT_EQ(Numbers(), (Row{"1", "2", "1", "2"}));
  // Number 2 now appears at rows 1 and 3. The expected list shows that the edit landed only in row
  // 3, the one clicked.
  ClickRow(3);
  ASSERT_EQ(main_window::Text("编辑框4"), "2");
  main_window::SetText("编辑框2", "new.bmp");
  main_window::Click("添加");
  Row edited = kBitmapRow;
  edited[5] = "new.bmp";
  EXPECT_EQ(Rows(), (std::vector<Row>{kPointRow, kBitmapRow, kPointRow, edited}));
}

// A long scheme opens whole onto the rows already there: every row as the file gives it, the last
// one current and in view; 添加 then appends the next number, and a click loads the row clicked.
TEST_F(SchemeFiles, ALongSchemeOpensWholeWithItsLastRowCurrentAndInView) {
  constexpr int kLines = 3000;
  auto lineRow = [](int i) {
    const std::string n = std::to_string(i);
    const char* const types[] = {"找坐标|点", "找文字|线", "找位图|面"};
    return Row{n, "步" + n, types[i % 3], i % 2 ? "双击" : "单击", std::to_string(i * 10), "内容" + n + "|" + n};
  };
  std::string file;
  for (int i = 1; i <= kLines; ++i) {
    const Row row = lineRow(i);
    file += row[0] + " " + row[1] + " " + row[2] + " " + row[3] + " " + row[4] + " " + row[5] + "\r\n";
  }
  // One row is already there, so the file's rows land at indices 1 to 3000 and the last one is
  // index kLines.
  PutRows({kPointRow});
  Open(file);

  ASSERT_EQ(rt::GetListItemCount(testkit::kList), kLines + 1);
  const std::vector<Row> rows = Rows();
  EXPECT_EQ(rows[0], kPointRow);
  for (const int line : {1, 2, 3, 1234, 2999, kLines}) EXPECT_EQ(rows[line], lineRow(line)) << "line " << line;
  HWND list = main_window::Handle(testkit::kList);
  // A row counts as current and in view when it is the one selected item, holds the focus, and its
  // bounds lie vertically within the list's client area.
  auto expectCurrentAndInView = [&](int row) {
    EXPECT_EQ(rt::ReadCurrentRow(testkit::kList), row);
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), row);
    // LVM_GETITEMRECT reads the rectangle kind from the left field, so LVIR_BOUNDS goes there.
    RECT place = {LVIR_BOUNDS, 0, 0, 0};
    RECT client;
    GetClientRect(list, &client);
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&place)));
    EXPECT_GE(place.top, 0);
    EXPECT_LE(place.bottom, client.bottom) << "row " << row << " is out of view";
  };
  expectCurrentAndInView(kLines);

  main_window::SetText("编辑框2", "5|6");
  main_window::Click("添加");
  ASSERT_EQ(rt::GetListItemCount(testkit::kList), kLines + 2);
  // The new number is 3002, one past the 3001 rows in the list, not one past the file's last
  // number 3000. The other cells are the editor's defaults, which the open left untouched.
  EXPECT_EQ(Rows().back(), (Row{std::to_string(kLines + 2), "执行1", "找坐标|点", "单击", "1000", "5|6"}));
  expectCurrentAndInView(kLines + 1);

  // The row below the top visible one is on screen. It must come before the file's last line, so
  // its cells are a lineRow and differ from the appended row.
  const int clicked = static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0)) + 1;
  ASSERT_LT(clicked, kLines);
  ClickRow(clicked);
  EXPECT_EQ(rt::ReadCurrentRow(testkit::kList), clicked);
  const Row expected = lineRow(clicked);
  // The editor controls in column order: each of the six cells loads into the control at the same
  // index.
  const char* const fields[] = {"编辑框4", "编辑框1", "组合框1", "组合框2", "编辑框3", "编辑框2"};
  for (int column = 0; column < 6; ++column) EXPECT_EQ(main_window::Text(fields[column]), expected[column]) << column;
}

TEST_F(SchemeFiles, ANameWithASpaceOrAnEmptyNameComesBackAsTheFormatGivesIt) {
  // The first name holds a space and the second is empty; the saved line carries them as they are,
  // which gives two spaces in a row for the empty name.
  PutRows({{"1", "执行 1", "找坐标|点", "单击", "1000", "1|2"}, {"2", "", "找文字|线", "双击", "30", "字|000000"}});
  ClickAndAnswer("保存", fangan_ + "\\空格.txt");
  EXPECT_EQ(testkit::ReadFile(fangan_ + "\\空格.txt"),
            "1 执行 1 找坐标|点 单击 1000 1|2\r\n2  找文字|线 双击 30 字|000000\r\n");
  // Running SetUp again leaves the list empty, so the rows read back come only from the file.
  EditorWindowTest::SetUp();
  ClickAndAnswer("打开", fangan_ + "\\空格.txt");
  // On reading, the space splits the first name into two cells, which shifts the rest right and
  // drops 1|2. The empty name survives because two spaces bound it.
  EXPECT_EQ(Rows(), (std::vector<Row>{{"1", "执行", "1", "找坐标|点", "单击", "1000"},
                                      {"2", "", "找文字|线", "双击", "30", "字|000000"}}));
}

// Cancelling still leaves fangan behind as a directory, with no files in it.
TEST_F(SchemeFiles, ACancelledSaveWritesNothingButCreatesFangan) {
  PutRows({kPointRow});
  ClickAndAnswer("保存", "");
  DWORD attributes = GetFileAttributesA(fangan_.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  WIN32_FIND_DATAA entry;
  // The listing includes "." and ".."; directories are skipped, so only files are counted.
  HANDLE search = FindFirstFileA((fangan_ + "\\*.*").c_str(), &entry);
  int files = 0;
  if (search != INVALID_HANDLE_VALUE) {
    do files += (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  EXPECT_EQ(files, 0);
}

TEST_F(SchemeFiles, SavingAnEmptyListOnlyComplains) {
  const MessageBoxSeen box = ClickAndCloseMessageBox("保存");
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.text, "我去，木有内容，存个毛线！");
  EXPECT_EQ(box.caption, "Tarvo辅助工具 By Vandry");
  // With an empty list, 保存 shows only the message box and never creates fangan.
  EXPECT_EQ(GetFileAttributesA(fangan_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SchemeFiles, OddFilesKeepTheRowsAlreadyInTheList) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Row> added;
  };
  const Case cases[] = {
      {"no final CR LF", kExampleFile.substr(0, kExampleFile.size() - 2), {kPointRow, kBitmapRow}},
      {"a zero byte ends the text", "1 a b c 5 x\r\n2 d e f 6 y" + std::string(1, '\0') + "\r\n3 g h i 7 z\r\n",
       {{"1", "a", "b", "c", "5", "x"}, {"2", "d", "e", "f", "6", "y"}}},
      {"LF-only lines are one line", "1 a b c 5 x\n2 d e f 6 y\n", {{"1", "a", "b", "c", "5", "x\n2"}}},
      {"short and empty lines", "8 a b c 5\r\n\r\n9\r\n", {{"8", "a", "b", "c", "5", ""}, {"9", "", "", "", "", ""}}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    // Each case starts again from an empty list with one row, which must stay first ahead of
    // whatever the file adds.
    EditorWindowTest::SetUp();
    PutRows({kPointRow});
    Open(c.bytes);
    std::vector<Row> expected = {kPointRow};
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(Rows(), expected) << c.what;
  }
}

TEST_F(SchemeFiles, ACancelledOpenAddsNothing) {
  PutRows({kPointRow});
  // A cancelled dialog leaves the single row as it was.
  ClickAndAnswer("打开", "");
  EXPECT_EQ(Rows(), (std::vector<Row>{kPointRow}));
}

}  // namespace
}  // namespace steps
