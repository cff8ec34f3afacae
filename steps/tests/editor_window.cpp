/*
 * Drives the real main window for the step editor tests. The suite starts the window once and
 * shows page 1. Each test's SetUp empties the step list and puts the editor's start values back.
 * The helpers read the list's cells or feed mouse messages to the list and the fields. Clicks that
 * open a message box or a file dialog run with a DialogDriver answering them, and each helper ends
 * the driver's scope before returning what it saw.
 */
#include "steps/tests/editor_window.h"

#include <commctrl.h>

#include "app/tests/main_window_fixture.h"
#include "runtime/forms.h"
#include "runtime/text.h"
#include "steps/tests/dialog_driver.h"

namespace steps::testkit {

// The step list's control name, shared by every helper here and by the tests.
const char kList[] = "超级列表框1";

namespace {

// A left click at a point of the list's client area, as the list gets it from the mouse.
void ClickListAt(POINT point) {
  HWND list = main_window::Handle(kList);
  const LPARAM place = MAKELPARAM(point.x, point.y);
  PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, place);
  PostMessageA(list, WM_LBUTTONUP, 0, place);
  main_window::Pump(100);
}

}  // namespace

// The list and the editor's fields are on page 1, and the clicks and reads below need it shown.
void EditorWindowTest::SetUpTestSuite() {
  ASSERT_NE(main_window::Start(), nullptr);
  main_window::ShowPage(1);
}

// These start values are what the tests count on. A first 添加 gives row 1 named 执行1, and an empty
// 编辑框4 makes 添加 append rather than update a row.
void EditorWindowTest::SetUp() {
  SendMessageA(main_window::Handle(kList), LVM_DELETEALLITEMS, 0, 0);  // at once, however long the list
  main_window::SetText("编辑框1", "执行1");
  main_window::SetText("组合框1", "找坐标|点");
  main_window::SetText("组合框2", "单击");
  main_window::SetText("编辑框3", "1000");
  main_window::SetText("编辑框2", "");
  main_window::SetText("编辑框4", "");
}

// The row count is read on every pass, and each row gives exactly six cells, in column order.
std::vector<std::vector<std::string>> EditorWindowTest::Rows() {
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < rt::GetListItemCount(kList); ++row) {
    std::vector<std::string>& cells = rows.emplace_back();
    for (int column = 0; column < 6; ++column) cells.push_back(rt::GetListCellText(kList, row, column));
  }
  return rows;
}

std::vector<std::string> EditorWindowTest::Numbers() {
  std::vector<std::string> numbers;
  for (const auto& row : Rows()) numbers.push_back(row[0]);
  return numbers;
}

// Each content is taken from the count before that append. On a list of 2 rows, AppendSteps(3)
// adds 3|3, 4|4 and 5|5. This needs 编辑框4 to be empty, or 添加 would update instead.
void EditorWindowTest::AppendSteps(int n) {
  for (int i = 0; i < n; ++i) {
    const std::string number = rt::ToText(rt::GetListItemCount(kList) + 1);
    main_window::SetText("编辑框2", number + "|" + number);
    main_window::Click("添加");
  }
}

// Setting left to LVIR_LABEL before LVM_GETITEMRECT asks for the label's rectangle. The click
// lands 5 pixels inside its left edge, halfway down.
void EditorWindowTest::ClickRow(int row) {
  RECT cell = {};
  cell.left = LVIR_LABEL;
  SendMessageA(main_window::Handle(kList), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
  ClickListAt({cell.left + 5, (cell.top + cell.bottom) / 2});
}

// The point is 5 pixels above the client bottom. It falls below the rows only while they don't
// reach that far down, as with the few rows the tests add.
void EditorWindowTest::ClickBelowRows() {
  HWND list = main_window::Handle(kList);
  RECT client = {};
  GetClientRect(list, &client);
  ClickListAt({20, client.bottom - 5});
}

// The messages are sent straight to 编辑框2 at (3,3), then pumped so the release's effects, a status
// hint or a file dialog, take place before returning.
void EditorWindowTest::ReleaseOverContent() {
  HWND content = main_window::Handle("编辑框2");
  SendMessageA(content, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  SendMessageA(content, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  main_window::Pump();
}

// `shown` comes from whether the driver acted. Text and caption are read inside the handler,
// before the box is closed.
EditorWindowTest::MessageBoxSeen EditorWindowTest::ClickAndCloseMessageBox(const char* button) {
  MessageBoxSeen seen;
  {
    DialogDriver driver([&](HWND box) {
      seen.text = test_support::MessageBoxText(box);
      seen.caption = WindowText(box);
      test_support::CloseMessageBox(box);
    });
    main_window::Click(button);
    seen.shown = driver.Acted();
  }
  return seen;
}

// The driver gets two handlers in order: the first chooses the path in the file dialog, the second
// closes a message box. `shown` is set only in the second, so it stays false when no box follows.
EditorWindowTest::MessageBoxSeen EditorWindowTest::ClickChooseAndCloseMessageBox(const char* button,
                                                                                const std::string& path) {
  MessageBoxSeen seen;
  {
    DialogDriver driver({[&](HWND dialog) { ChooseFile(dialog, path); },
                         [&](HWND box) {
                           seen.shown = true;
                           seen.text = test_support::MessageBoxText(box);
                           seen.caption = WindowText(box);
                           test_support::CloseMessageBox(box);
                         }});
    main_window::Click(button);
    EXPECT_TRUE(driver.Acted()) << "no file dialog";
  }
  return seen;
}

// Each row is padded to a multiple of 4 bytes. For 3×2, 3×3=9 rounds to 12, so 24 pixel bytes.
// Header size is 14+40=54 and file size 78, and every pixel byte is 0x7F.
std::string BitmapFile(int width, int height) {
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biSizeImage = stride * height;
  // The "BM" signature of a BMP file, stored little-endian.
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + info.biSizeImage;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  bytes.append(info.biSizeImage, '\x7F');
  return bytes;
}

}  // namespace steps::testkit
