// The real main window, created by the program's own start-up in this process, against its form:
// every control's class, place, size, text, styles and container; the step list's columns; the
// status bar's parts; the pages; and LayOutMainWindow on resizing and maximising.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/tests/main_window_fixture.h"
#include "runtime/forms.h"

namespace {

// Where a control's parent window must be; ContainerWindow turns each value into a handle, and the
// table's left and top are measured inside that parent.
enum Container { kWindow, kPage0, kPage1, kGroup1, kGroup2 };

// One row of the form: the class name as GetClassNameA reports it, the position and size within
// the container, the initial text, and the expected WS_VISIBLE and WS_TABSTOP bits.
struct ControlCase {
  const char* name;
  const char* windowClass;
  Container container;
  int left, top, width, height;
  const char* text;  // null: not checked here (set by the start-up, or not a text of the form)
  bool visible;
  bool tabStop;
};

// The form's table. Sizes of 选择夹1 and 彗星网页框 follow the layout and the status bar is docked:
// those are checked by the layout tests.
const ControlCase kControls[] = {
    {"图片框1", "TarvoPictureBox", kPage0, 4, 22, 56, 35, "", true, false},
    {"地址编辑框", "Edit", kPage0, 63, 30, 200, 20, "", true, true},
    {"按钮7", "Button", kPage0, 272, 27, 40, 26, "进入", true, true},
    {"按钮1", "Button", kPage0, 311, 27, 40, 26, "开始", true, true},
    {"按钮4", "Button", kPage0, 351, 27, 40, 26, "暂停", true, true},
    {"按钮5", "Button", kPage0, 391, 27, 40, 26, "继续", true, true},
    {"按钮6", "Button", kPage0, 431, 27, 40, 26, "终止", true, true},
    {"按钮2", "Button", kPage0, 471, 27, 40, 26, "退出", true, true},
    {"按钮3", "Button", kPage0, 511, 27, 40, 26, "帮助", true, true},
    {"分组框1", "Button", kPage1, 8, 24, 408, 424, "", true, false},
    {"分组框2", "Button", kPage1, 416, 24, 185, 424, "", true, false},
    {"标签2", "Static", kGroup1, 3, 10, 40, 24, "名称", true, false},
    {"编辑框1", "Edit", kGroup1, 42, 12, 60, 20, "执行1", true, true},
    {"标签3", "Static", kGroup1, 106, 10, 40, 24, "类型", true, false},
    {"组合框1", "ComboBox", kGroup1, 146, 12, 65, 20, "找坐标|点", true, true},
    {"标签5", "Static", kGroup1, 210, 10, 40, 24, "动作", true, false},
    {"组合框2", "ComboBox", kGroup1, 250, 12, 65, 20, "单击", true, true},
    {"打开", "Button", kGroup1, 321, 11, 40, 25, "打开", true, true},
    {"保存", "Button", kGroup1, 361, 11, 40, 25, "保存", true, true},
    {"添加", "Button", kGroup1, 321, 36, 40, 25, "添加", true, true},
    {"删除", "Button", kGroup1, 361, 36, 40, 25, "删除", true, true},
    {"标签6", "Static", kGroup1, 3, 36, 40, 24, "延迟", true, false},
    {"编辑框3", "Edit", kGroup1, 42, 38, 60, 20, "1000", true, true},
    {"标签4", "Static", kGroup1, 106, 36, 40, 24, "内容", true, false},
    {"编辑框2", "Edit", kGroup1, 145, 38, 65, 20, "", true, true},
    {"标签1", "Static", kGroup1, 213, 36, 32, 24, "循环", true, false},
    {"编辑框8", "Edit", kGroup1, 249, 38, 65, 20, "1", true, true},
    {"超级列表框1", "SysListView32", kGroup1, 9, 64, 392, 144, nullptr, true, true},
    {"编辑框5", "Edit", kGroup1, 9, 213, 392, 200, "", true, true},
    {"编辑框4", "Edit", kGroup1, 424, 211, 28, 20, "", false, true},
    {"选择框_前后台", "Button", kGroup2, 8, 16, 152, 16, "转至前台", true, true},
    {"选择框_定时运行", "Button", kGroup2, 110, 16, 68, 16, "定时运行", true, true},
    {"字库位置", "Edit", kGroup2, 8, 40, 150, 20, "找字前须先加载字库!", true, true},
    {"选择字库", "Button", kGroup2, 158, 38, 25, 25, "…", true, true},
    {"编辑框9", "Edit", kGroup2, 8, 68, 175, 20, "", true, true},
    {"编辑框6", "Edit", kGroup2, 8, 94, 175, 20, nullptr, true, true},
    {"标签7", "Static", kGroup2, 8, 128, 175, 16, "剩余时间：未选定时！", true, false},
    {"编辑框7", "Edit", kGroup2, 8, 157, 175, 125, "文本输入...", true, true},
    {"图片框2", "TarvoPictureBox", kGroup2, 8, 288, 175, 125, "", true, false},
};

// Tests that change a text, the page or the window's size put them back at the end, so the next
// test meets the form as the table describes it.
class MainWindow : public ::testing::Test {
 protected:
  // A failed start aborts the test in SetUp, so no test body runs without a window.
  void SetUp() override { ASSERT_NE(main_window::Start(), nullptr); }

  static HWND ContainerWindow(Container container) {
    HWND tab = main_window::Handle("选择夹1");
    switch (container) {
      case kWindow: return rt::GetMainWindow();
      // A page is found as the parent of a control the table places on it: 按钮1 for page 0 and 分组框1
      // for page 1.
      case kPage0: return GetParent(main_window::Handle("按钮1"));
      case kPage1: return GetParent(main_window::Handle("分组框1"));
      // Group boxes are parents themselves, so controls of kGroup1 and kGroup2 have coordinates
      // relative to the box, not to the page.
      case kGroup1: return main_window::Handle("分组框1");
      case kGroup2: return main_window::Handle("分组框2");
    }
    // Reached only for a value outside the enum; the tab control is then returned.
    return tab;
  }

  static LONG Style(const std::string& name) { return GetWindowLongA(main_window::Handle(name), GWL_STYLE); }

  // Sets the client area, not the outer window, to width × height, so the layout numbers do not
  // depend on the frame's thickness.
  static void SetClientSize(int width, int height) {
    HWND window = rt::GetMainWindow();
    // Restoring first takes the window out of any maximised state, so the new size applies to a
    // normal, resizable window.
    ShowWindow(window, SW_RESTORE);
    RECT outer = {0, 0, width, height};
    // Adds the frame and caption of the window's current styles to the client rectangle; FALSE
    // means no menu bar is counted.
    AdjustWindowRectEx(&outer, GetWindowLongA(window, GWL_STYLE), FALSE, GetWindowLongA(window, GWL_EXSTYLE));
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Lets the resize messages and the layout they trigger run before the caller reads any sizes.
    main_window::Pump(50);
  }
};

TEST_F(MainWindow, EveryControlAsTheFormDescribesIt) {
  HFONT guiFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const auto& c : kControls) {
    SCOPED_TRACE(c.name);
    HWND control = main_window::Handle(c.name);
    ASSERT_NE(control, nullptr);
    char windowClass[64] = {};
    GetClassNameA(control, windowClass, sizeof windowClass);
    EXPECT_STREQ(windowClass, c.windowClass);
    // The parent must match exactly, so a control that sits on another page or in another group
    // fails here even when its coordinates are right.
    EXPECT_EQ(GetParent(control), ContainerWindow(c.container));
    RECT place = main_window::PlaceInContainer(c.name);
    EXPECT_EQ(place.left, c.left);
    EXPECT_EQ(place.top, c.top);
    EXPECT_EQ(place.right - place.left, c.width);
    EXPECT_EQ(place.bottom - place.top, c.height);
    // The place is checked twice: once from the window's real rectangle in its container and once
    // from the runtime's own record of left and top.
    EXPECT_EQ(rt::ReadLeft(c.name), c.left);
    EXPECT_EQ(rt::ReadTop(c.name), c.top);
    // A null text in the table skips only this check.
    if (c.text != nullptr) {
      EXPECT_EQ(main_window::Text(c.name), c.text);
    }
    LONG style = Style(c.name);
    // The style bit is compared, not IsWindowVisible: controls on the hidden page 1 still count as
    // visible, while 编辑框4 is hidden by its own style.
    EXPECT_EQ((style & WS_VISIBLE) != 0, c.visible);
    EXPECT_EQ((style & WS_TABSTOP) != 0, c.tabStop);
    // Every control in the table must have been given the stock GUI font; WM_GETFONT returns null
    // for a control left on the system font.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), guiFont);
  }
}

TEST_F(MainWindow, TheWindowItsTitleBarAndItsPlace) {
  HWND window = rt::GetMainWindow();
  EXPECT_EQ(main_window::Text(""), "Ostrel网Tarvo辅助工具 By Vandry");
  LONG style = GetWindowLongA(window, GWL_STYLE);
  for (LONG bit : {WS_THICKFRAME, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_CAPTION}) EXPECT_TRUE(style & bit);
  EXPECT_FALSE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Centred for its form size at creation. The plugin set-up may make it as wide as the screen
  // afterwards; the plugin then moves it left just far enough to be seen whole.
  RECT place, work;
  GetWindowRect(window, &place);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // Worked example: on a 1920-pixel screen, the form width of 607 gives (1920 − 607) / 2 = 656.
  int left = (GetSystemMetrics(SM_CXSCREEN) - 607) / 2;
  const int width = place.right - place.left;
  // If the window was widened, say to 1919 with a work area from 0 to 1920, then 656 + 1919 passes
  // the right edge and the expected left becomes max(0, 1920 − 1919) = 1.
  if (left + width > work.right) left = std::max<int>(work.left, work.right - width);
  EXPECT_EQ(place.left, left);
  // The top gets no such correction: on a 1080-line screen it is (1080 − 500) / 2 = 290.
  EXPECT_EQ(place.top, (GetSystemMetrics(SM_CYSCREEN) - 500) / 2);
  // The tab control sits directly in the main window.
  EXPECT_EQ(GetParent(main_window::Handle("选择夹1")), window);
  EXPECT_EQ(rt::ReadTimerInterval("时钟1"), 0);
}

TEST_F(MainWindow, ControlStylesOfTheForm) {
  EXPECT_TRUE(Style("编辑框8") & ES_CENTER);
  // 编辑框3 is a plain single-line box: left-aligned, editable and unmasked.
  EXPECT_FALSE(Style("编辑框3") & (ES_CENTER | ES_RIGHT | ES_MULTILINE | ES_READONLY | ES_PASSWORD));
  EXPECT_TRUE(GetWindowLongA(main_window::Handle("编辑框3"), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  LONG log = Style("编辑框5");
  // The log box 编辑框5 has only a vertical scroll bar, while 编辑框7 below has both.
  EXPECT_TRUE((log & ES_MULTILINE) && (log & WS_VSCROLL));
  EXPECT_FALSE(log & WS_HSCROLL);
  LONG input = Style("编辑框7");
  EXPECT_TRUE((input & ES_MULTILINE) && (input & WS_VSCROLL) && (input & WS_HSCROLL));
  // SS_TYPEMASK isolates the static's type, because SS_CENTER is a value of that field and not a
  // free bit; SS_CENTERIMAGE is a separate bit.
  EXPECT_EQ(Style("标签2") & SS_TYPEMASK, SS_CENTER);
  EXPECT_TRUE(Style("标签2") & SS_CENTERIMAGE);
  EXPECT_EQ(Style("标签7") & SS_TYPEMASK, SS_LEFT);
  EXPECT_EQ(Style("分组框1") & BS_TYPEMASK, BS_GROUPBOX);
  EXPECT_EQ(Style("选择框_定时运行") & BS_TYPEMASK, BS_AUTOCHECKBOX);
  // Both check boxes start unchecked.
  EXPECT_FALSE(rt::ReadChecked("选择框_定时运行"));
  EXPECT_FALSE(rt::ReadChecked("选择框_前后台"));
  EXPECT_EQ(Style("按钮1") & BS_TYPEMASK, BS_PUSHBUTTON);
  // The low two style bits hold the combo box type (1 simple, 2 drop-down, 3 drop-down list); a
  // drop-down lets the user type a value as well as pick one.
  EXPECT_EQ(Style("组合框1") & 3, CBS_DROPDOWN);
  // Without CBS_SORT the items keep their insertion order, which ComboBoxItemsInTheirOrder relies
  // on.
  EXPECT_FALSE(Style("组合框1") & CBS_SORT);
  EXPECT_TRUE(GetWindowLongA(main_window::Handle("图片框2"), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(GetWindowLongA(main_window::Handle("图片框1"), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

TEST_F(MainWindow, ComboBoxItemsInTheirOrder) {
  auto items = [](const char* name) {
    HWND combo = main_window::Handle(name);
    std::vector<std::string> all;
    // Items are read by index from 0 to CB_GETCOUNT − 1, so the vector keeps the list's own order.
    for (LRESULT i = 0, n = SendMessageA(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
      char item[64] = {};
      SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
      all.push_back(item);
    }
    return all;
  };
  EXPECT_EQ(items("组合框1"), (std::vector<std::string>{"找坐标|点", "找文字|线", "找位图|面"}));
  EXPECT_EQ(items("组合框2"), (std::vector<std::string>{"单击", "双击"}));
}

TEST_F(MainWindow, EditBoxColoursComeFromTheForm) {
  struct ColourCase {
    const char* name;
    COLORREF colour;
  } cases[] = {{"字库位置", RGB(255, 0, 0)}, {"编辑框9", RGB(0, 0, 255)}, {"编辑框6", RGB(255, 0, 0)}, {"编辑框3", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND edit = main_window::Handle(c.name);
    HDC dc = GetDC(edit);
    // A sentinel colour goes into the DC first, so the colour read back can only match if
    // WM_CTLCOLOREDIT set it during this message.
    SetTextColor(dc, RGB(1, 2, 3));
    // The message goes to the edit's own parent (分组框2 for the first three cases, 分组框1 for 编辑框3),
    // as the system would send it.
    SendMessageA(GetParent(edit), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
    COLORREF colour = GetTextColor(dc);
    ReleaseDC(edit, dc);
    // A zero in the table stands for the system's window-text colour, so an entry cannot ask for
    // black as such.
    EXPECT_EQ(colour, c.colour == 0 ? GetSysColor(COLOR_WINDOWTEXT) : c.colour);
  }
}

// Edit boxes have no length limit: a text far longer than the system's default limit (about
// 30,000 characters), pasted from the clipboard, arrives whole in every one of them.
TEST_F(MainWindow, EveryEditBoxTakesALongPastedTextWhole) {
  // The text grows by 24 bytes each round until it holds at least 100000 bytes: 4167 rounds,
  // 100008 bytes.
  std::string text;
  while (text.size() < 100000) text += "一段很长的文字abcdefghij";  // 17 characters, 24 bytes
  // CF_TEXT needs a moveable global block ending in a zero byte; once SetClipboardData succeeds
  // the clipboard owns the block, so it is not freed here.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  ASSERT_NE(memory, nullptr);
  memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(rt::GetMainWindow()));
  EmptyClipboard();
  ASSERT_NE(SetClipboardData(CF_TEXT, memory), nullptr);
  CloseClipboard();

  // Every Edit in the table is tried, including the hidden 编辑框4; its text is saved before the
  // paste and restored after it.
  for (const ControlCase& c : kControls) {
    if (std::string(c.windowClass) != "Edit") continue;
    SCOPED_TRACE(c.name);
    const std::string before = main_window::Text(c.name);
    // Emptied first, so the whole content after the paste can be compared with the clipboard text
    // byte for byte.
    main_window::SetText(c.name, "");
    SendMessageA(main_window::Handle(c.name), WM_PASTE, 0, 0);
    const std::string pasted = main_window::Text(c.name);
    // On a mismatch only the two lengths are printed, not 100000 bytes of text.
    EXPECT_TRUE(pasted == text) << pasted.size() << " bytes of " << text.size();
    main_window::SetText(c.name, before);
  }
}

TEST_F(MainWindow, StepListHasSixColumnsAndItsStyles) {
  HWND list = main_window::Handle("超级列表框1");
  struct Column {
    const char* title;
    int width;
    int format;
  } columns[] = {{"编号", 50, LVCFMT_LEFT},   {"名称", 60, LVCFMT_CENTER}, {"类型", 80, LVCFMT_CENTER},
                 {"动作", 50, LVCFMT_CENTER}, {"延迟", 50, LVCFMT_CENTER}, {"内容", 100, LVCFMT_CENTER}};
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  // The header's item count checks the number of columns independently of the LVM_GETCOLUMNA loop
  // below.
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    char title[32] = {};
    LVCOLUMNA column = {};
    // LVCF_IMAGE is requested so that fmt reports whether a column shows an image.
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_IMAGE;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(title, columns[i].title);
    EXPECT_EQ(column.cx, columns[i].width);
    // Only the justification field of fmt is compared here.
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, columns[i].format);
    EXPECT_FALSE(column.fmt & LVCFMT_IMAGE);
  }
  LONG style = Style("超级列表框1");
  // LVS_TYPEMASK isolates the view; report view is the one that shows the columns.
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_TRUE(style & LVS_SINGLESEL);
  EXPECT_FALSE(style & (LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER | LVS_SORTASCENDING |
                        LVS_SORTDESCENDING));
  LRESULT extended = SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  EXPECT_TRUE(extended & LVS_EX_FULLROWSELECT);
  EXPECT_TRUE(extended & LVS_EX_GRIDLINES);
  EXPECT_FALSE(extended & LVS_EX_CHECKBOXES);
  // -1 means no row is selected at start.
  EXPECT_EQ(rt::ReadCurrentRow("超级列表框1"), -1);
}

TEST_F(MainWindow, StatusBarHasTwoBorderlessPartsAndNoGrip) {
  HWND bar = main_window::Handle("状态条1");
  int edges[4] = {};
  // SB_GETPARTS fills at most 4 right edges and returns the number of parts; edges 50 and 550 make
  // the parts span 0–50 and 50–550.
  ASSERT_EQ(SendMessageA(bar, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 2);
  EXPECT_EQ(edges[0], 50);
  EXPECT_EQ(edges[1], 550);
  EXPECT_EQ(rt::GetStatusPartText("状态条1", 0), "状态栏：");
  EXPECT_FALSE(rt::GetStatusPartText("状态条1", 1).empty());
  for (int part = 0; part < 2; ++part) {
    // The high word of the answer carries the part's drawing type, so each part must have been set
    // with SBT_NOBORDERS.
    EXPECT_EQ(HIWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, part, 0)), SBT_NOBORDERS);
  }
  EXPECT_FALSE(Style("状态条1") & SBARS_SIZEGRIP);
  EXPECT_FALSE(Style("状态条1") & WS_TABSTOP);
}

TEST_F(MainWindow, OperationPageIsShownFirstAndTheTabsSwitchPages) {
  HWND page0 = ContainerWindow(kPage0), page1 = ContainerWindow(kPage1);
  EXPECT_EQ(GetParent(page0), main_window::Handle("选择夹1"));
  EXPECT_EQ(GetParent(page1), main_window::Handle("选择夹1"));
  EXPECT_EQ(SendMessageA(main_window::Handle("选择夹1"), TCM_GETITEMCOUNT, 0, 0), 2);
  // Page 0 shows at start with page 1 hidden; ShowPage then swaps them both ways.
  EXPECT_TRUE(IsWindowVisible(page0));
  EXPECT_FALSE(IsWindowVisible(page1));
  // A fixed client size, so both screenshots are taken at one known size.
  SetClientSize(599, 466);
  EXPECT_TRUE(main_window::Screenshot("main_window_operation_page"));
  main_window::ShowPage(1);
  EXPECT_FALSE(IsWindowVisible(page0));
  EXPECT_TRUE(IsWindowVisible(page1));
  EXPECT_TRUE(main_window::Screenshot("main_window_settings_page"));
  main_window::ShowPage(0);
  EXPECT_TRUE(IsWindowVisible(page0));
}

TEST_F(MainWindow, LayoutFitsTheTabControlAndTheBrowserBoxToTheClientArea) {
  SetClientSize(599, 466);
  // Asserted, because the numbers below hold only for exactly this client size.
  ASSERT_EQ(rt::GetClientWidth(), 599);
  ASSERT_EQ(rt::GetClientHeight(), 466);
  // The status bar is 466 − 446 = 20 pixels high, docked at the bottom and as wide as the client
  // area.
  EXPECT_EQ(rt::ReadTop("状态条1"), 446);
  EXPECT_EQ(rt::ReadWidth("状态条1"), 599);
  EXPECT_EQ(rt::ReadWidth("选择夹1"), 599);
  EXPECT_EQ(rt::ReadHeight("选择夹1"), 466);
  // The browser box keeps a 10-pixel margin on the left and right (599 − 20 = 579 wide) and ends
  // 10 above the status bar: 60 + 376 = 436 = 446 − 10.
  EXPECT_EQ(rt::ReadLeft("彗星网页框"), 10);
  EXPECT_EQ(rt::ReadTop("彗星网页框"), 60);
  EXPECT_EQ(rt::ReadWidth("彗星网页框"), 579);
  EXPECT_EQ(rt::ReadHeight("彗星网页框"), 376);
}

TEST_F(MainWindow, MaximisedTheBrowserBoxGrowsAndTheSettingsPageStaysAsItIs) {
  SetClientSize(599, 466);
  // Settings-page controls whose places must not change with the window's size.
  const char* settings[] = {"分组框1", "分组框2", "超级列表框1", "编辑框5", "图片框2"};
  std::vector<RECT> before;
  for (const char* name : settings) before.push_back(main_window::PlaceInContainer(name));

  ShowWindow(rt::GetMainWindow(), SW_MAXIMIZE);
  main_window::Pump(100);
  int width = rt::GetClientWidth(), height = rt::GetClientHeight();
  EXPECT_GT(width, 599);
  EXPECT_GT(height, 466);
  EXPECT_EQ(rt::ReadWidth("选择夹1"), width);
  EXPECT_EQ(rt::ReadHeight("选择夹1"), height);
  // The status bar stays docked: its bottom meets the client bottom.
  EXPECT_EQ(rt::ReadTop("状态条1") + rt::ReadHeight("状态条1"), height);
  // The same margins as at 599 × 466, now worked out from the maximised size.
  EXPECT_EQ(rt::ReadWidth("彗星网页框"), width - 20);
  EXPECT_EQ(rt::ReadTop("彗星网页框") + rt::ReadHeight("彗星网页框"), rt::ReadTop("状态条1") - 10);
  for (size_t i = 0; i < before.size(); ++i) {
    RECT now = main_window::PlaceInContainer(settings[i]);
    // The settings page is not laid out again: each rectangle in its container equals the one from
    // before maximising.
    EXPECT_TRUE(EqualRect(&now, &before[i])) << settings[i];
  }
  // Restored, so later tests start from a normal window.
  ShowWindow(rt::GetMainWindow(), SW_RESTORE);
  main_window::Pump(50);
}

// ---- Typing

// The two ways a typed character reaches a box: as one UTF-16 WM_CHAR (the keyboard driver, an
// input method, SendInput's Unicode keys), or as the two bytes of its GBK form, one WM_CHAR each.
void PostUnicodeChar(HWND box) { PostMessageW(box, WM_CHAR, 0x6D4B, 1); }  // 测
// Two separate WM_CHAR messages, lead byte first; the box must join them into one character.
void PostGbkBytes(HWND box) {
  PostMessageA(box, WM_CHAR, 0xB2, 1);
  PostMessageA(box, WM_CHAR, 0xE2, 1);
}

// The program's message loops: the main loop (ended here by a quit message posted behind the
// characters) and the wait that processes messages.
void RunMainLoop() {
  // WM_QUIT from PostQuitMessage is handed out only when no other posted message is waiting, so
  // the characters posted earlier are handled before the loop ends.
  PostQuitMessage(0);
  rt::RunMessageLoop();
}
// The same characters, taken this time by a wait that dispatches messages while it runs.
void RunWait() { rt::DelayPumpingMessages(100); }

// A Chinese character typed into 名称, 内容 or the address box arrives as that character, however
// it is posted and whichever loop takes it, also where the keyboard layout is not a Chinese one.
TEST_F(MainWindow, AChineseCharacterTypedIntoABoxArrivesWhole) {
  struct Way {
    const char* name;
    void (*post)(HWND);
  };
  struct Loop {
    const char* name;
    void (*run)();
  };
  // Two ways, two loops and three boxes make twelve cases, each traced by box, way and loop.
  const Way ways[] = {{"UTF-16", PostUnicodeChar}, {"GBK bytes", PostGbkBytes}};
  const Loop loops[] = {{"main loop", RunMainLoop}, {"wait", RunWait}};
  for (const char* box : {"编辑框1", "编辑框2", "地址编辑框"}) {
    const std::string before = main_window::Text(box);
    for (const Way& way : ways) {
      for (const Loop& loop : loops) {
        SCOPED_TRACE(std::string(box) + ", " + way.name + ", " + loop.name);
        // Emptied before each case, so the text read back is the posted character alone.
        main_window::SetText(box, "");
        way.post(main_window::Handle(box));
        loop.run();
        // Either way, the text must read back as exactly the two bytes PostGbkBytes posts.
        EXPECT_EQ(main_window::Text(box), "\xB2\xE2");
      }
    }
    // The box's text from before the cases is put back.
    main_window::SetText(box, before);
  }
}

// Tab still moves on from 名称 to the next control, 类型 (its edit field), in either loop.
TEST_F(MainWindow, TabMovesFromNameToTypeInEitherLoop) {
  // 编辑框1 and 组合框1 lie on page 1, which is shown so they can take focus and be reached by Tab.
  main_window::ShowPage(1);
  HWND type = main_window::Handle("组合框1");
  for (void (*run)() : {RunMainLoop, RunWait}) {
    SetFocus(main_window::Handle("编辑框1"));
    ASSERT_EQ(GetFocus(), main_window::Handle("编辑框1"));
    // Both key messages are posted to the focused box, not sent, so the loop under test has to
    // deliver them.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
    // lParam 0xC0000001 means repeat count 1, bit 30 set (the key was down before) and bit 31 set
    // (the key is being released).
    PostMessageW(GetFocus(), WM_KEYUP, VK_TAB, 0xC0000001);
    run();
    // Focus may land on the combo box itself or on its child edit field, so both count.
    EXPECT_TRUE(GetFocus() == type || IsChild(type, GetFocus())) << (run == RunMainLoop ? "main loop" : "wait");
  }
  // Page 0 is shown again, as it is at start.
  main_window::ShowPage(0);
}

}  // namespace
