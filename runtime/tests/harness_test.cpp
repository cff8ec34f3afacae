// Proves the Wine test harness: a real top-level window with a GBK caption and a report list view
// in it, a cell written and read back through the control itself.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ReadCell(HWND list, int row, int column) {
  char buffer[256] = {};
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return buffer;
}

TEST(Harness, RunsUnderWineWithTheGbkCodePage) { EXPECT_EQ(GetACP(), 936u); }

TEST(Harness, AReportListInARealWindowHoldsTheCellWritten) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&icc));
  HWND top = CreateWindowExA(0, "STATIC", "测试窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(top, nullptr);
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 380, 200, top,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(list, nullptr);

  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 80;
  column.pszText = const_cast<char*>("类型");
  ASSERT_EQ(SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)), 0);
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.pszText = const_cast<char*>("找坐标|点");
  ASSERT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);

  char caption[64] = {};
  GetWindowTextA(top, caption, sizeof caption);
  EXPECT_STREQ(caption, "测试窗口");
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(ReadCell(list, 0, 0), "找坐标|点");
  EXPECT_EQ(ReadCell(list, 0, 0), "\xD5\xD2\xD7\xF8\xB1\xEA|\xB5\xE3");  // the GBK bytes themselves
  DestroyWindow(top);
}

}  // namespace
