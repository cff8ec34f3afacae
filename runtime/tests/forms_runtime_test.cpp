// The forms runtime on a real window of a test form: controls by form name and their properties,
// the report list and the status bar, events reaching the handlers the form binds, timers, hot
// keys, pictures and mouse pointers.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/form.h"
#include "runtime/forms.h"
#include "runtime/tests/picture_files.h"
#include "runtime/tests/test_support.h"

namespace {

using rt::ControlKind;
using rt::In;
using rt::OnWindow;
using rt::Row;
using test_support::PumpMessages;
using test_support::PumpUntil;

// What the handlers saw.
struct Seen {
  int buttonClicks = 0;
  int checkClicks = 0;
  std::vector<int> listClickRows;  // the current row read inside the handler
  std::vector<std::vector<int>> mouse;  // {which, x, y, keys}: 1 edit up, 2 picture down, 3 picture up
  int ticks = 0;
  std::vector<std::pair<int, int>> feedback;
  int created = 0;
  int sizeChanged = 0;
} seen;

void OnButton() { ++seen.buttonClicks; }
void OnCheck() { ++seen.checkClicks; }
void OnListClick() { seen.listClickRows.push_back(rt::ReadCurrentRow("列表")); }
void OnEditUp(int x, int y, int keys) { seen.mouse.push_back({1, x, y, keys}); }
void OnPictureDown(int x, int y, int keys) { seen.mouse.push_back({2, x, y, keys}); }
void OnPictureUp(int x, int y, int keys) { seen.mouse.push_back({3, x, y, keys}); }
void OnTick() { ++seen.ticks; }
void OnFeedback(int a, int b) { seen.feedback.emplace_back(a, b); }
void OnCreated() { ++seen.created; }
void OnSizeChanged() { ++seen.sizeChanged; }

constexpr rt::ListColumn kColumns[] = {{"甲", 60, LVCFMT_LEFT}, {"乙", 80, LVCFMT_CENTER}};
constexpr rt::StatusPart kParts[] = {{50, "状态："}, {200, "第二部分"}};

const rt::ControlRow kRows[] = {
    Row(ControlKind::TabControl, "夹", OnWindow(), 0, 0, 500, 400).Text("一页\n二页"),
    Row(ControlKind::StatusBar, "状态", OnWindow(), 0, 0, 100, 20).Parts(kParts),
    Row(ControlKind::Timer, "钟", OnWindow(), 1, 2, 3, 4).OnClick(OnTick),
    Row(ControlKind::Button, "按钮", rt::OnPage("夹", 0), 10, 30, 60, 24).Text("按我").OnClick(OnButton),
    Row(ControlKind::CheckBox, "选择", rt::OnPage("夹", 0), 80, 30, 80, 20).Text("选中").OnClick(OnCheck),
    Row(ControlKind::EditBox, "编辑", rt::OnPage("夹", 0), 10, 60, 120, 20).Text("初始").OnLeftUp(OnEditUp),
    Row(ControlKind::Label, "标签", rt::OnPage("夹", 0), 140, 60, 60, 20).Text("标签字").OnFeedback(OnFeedback),
    Row(ControlKind::ComboBox, "组合", rt::OnPage("夹", 0), 210, 60, 80, 20).Text("一\n二\n三"),
    Row(ControlKind::PictureBox, "拉伸图", rt::OnPage("夹", 0), 10, 100, 100, 50).Style(rt::kStretch),
    Row(ControlKind::PictureBox, "居中图", rt::OnPage("夹", 0), 120, 100, 56, 35)
        .OnLeftDown(OnPictureDown)
        .OnLeftUp(OnPictureUp),
    Row(ControlKind::GroupBox, "分组", rt::OnPage("夹", 1), 10, 30, 300, 300),
    Row(ControlKind::ReportList, "列表", In("分组"), 5, 15, 250, 150).Columns(kColumns).OnClick(OnListClick),
};

const rt::Form kForm = {"测试窗体", 520, 480, OnCreated, nullptr, OnSizeChanged, kRows, sizeof kRows / sizeof kRows[0]};

class FormsRuntime : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (rt::GetMainWindow() != nullptr) return;
    rt::StartRuntime();
    rt::LoadStartWindow(kForm);
    PumpMessages(50);
  }
  void SetUp() override {
    ASSERT_NE(rt::GetMainWindow(), nullptr);
    seen = Seen();
  }
};

TEST_F(FormsRuntime, CreatedEventRanOnceAndTheWindowIsShownCentred) {
  HWND window = rt::GetMainWindow();
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(rt::ReadText(""), "测试窗体");
  RECT place;
  GetWindowRect(window, &place);
  EXPECT_EQ(place.right - place.left, 520);
  EXPECT_EQ(place.bottom - place.top, 480);
  EXPECT_EQ(place.left, (GetSystemMetrics(SM_CXSCREEN) - 520) / 2);
  EXPECT_EQ(place.top, (GetSystemMetrics(SM_CYSCREEN) - 480) / 2);
}

TEST_F(FormsRuntime, PlacesAreReadInTheControlsContainer) {
  EXPECT_EQ(rt::ReadLeft("按钮"), 10);
  EXPECT_EQ(rt::ReadTop("按钮"), 30);
  EXPECT_EQ(rt::ReadWidth("按钮"), 60);
  EXPECT_EQ(rt::ReadHeight("按钮"), 24);
  EXPECT_EQ(rt::ReadLeft("列表"), 5);  // in its group box
  EXPECT_EQ(rt::ReadTop("列表"), 15);
  EXPECT_EQ(rt::ReadHeight("组合"), 20);  // the closed combo box keeps the form's height
  EXPECT_EQ(rt::ReadLeft("钟"), 1);       // a timer has only its form place
  rt::WriteWidth("按钮", 70);
  rt::WriteHeight("按钮", 30);
  EXPECT_EQ(rt::ReadWidth("按钮"), 70);
  EXPECT_EQ(rt::ReadHeight("按钮"), 30);
  EXPECT_EQ(rt::ReadLeft("按钮"), 10);
  rt::WriteWidth("按钮", 60);
  rt::WriteHeight("按钮", 24);
}

TEST_F(FormsRuntime, TextsAreGbkBytesBothWays) {
  EXPECT_EQ(rt::ReadText("编辑"), "初始");
  rt::WriteText("编辑", "找坐标|点");
  EXPECT_EQ(rt::ReadText("编辑"), "\xD5\xD2\xD7\xF8\xB1\xEA|\xB5\xE3");
  std::string longText(5000, 'x');
  rt::WriteText("编辑", longText);
  EXPECT_EQ(rt::ReadText("编辑"), longText);
  rt::WriteText("组合", "单击");
  EXPECT_EQ(rt::ReadText("组合"), "单击");
  EXPECT_EQ(rt::ReadText("标签"), "标签字");
}

TEST_F(FormsRuntime, CheckedStateAndComboCurrentRow) {
  EXPECT_FALSE(rt::ReadChecked("选择"));
  rt::WriteChecked("选择", true);
  EXPECT_TRUE(rt::ReadChecked("选择"));
  rt::WriteChecked("选择", false);
  EXPECT_EQ(rt::ReadCurrentRow("组合"), -1);
  rt::WriteCurrentRow("组合", 2);
  EXPECT_EQ(rt::ReadCurrentRow("组合"), 2);
  EXPECT_EQ(rt::ReadText("组合"), "三");
}

TEST_F(FormsRuntime, ListRowsAndCells) {
  while (rt::GetListItemCount("列表") > 0) rt::DeleteListItem("列表", 0);
  EXPECT_EQ(rt::InsertListItem("列表", -1, "1"), 0);
  EXPECT_EQ(rt::InsertListItem("列表", -1, "3"), 1);
  EXPECT_EQ(rt::InsertListItem("列表", 1, "2"), 1);
  ASSERT_EQ(rt::GetListItemCount("列表"), 3);
  EXPECT_EQ(rt::GetListCellText("列表", 0, 0), "1");
  EXPECT_EQ(rt::GetListCellText("列表", 1, 0), "2");
  EXPECT_EQ(rt::GetListCellText("列表", 2, 0), "3");
  rt::SetListCellText("列表", 1, 1, "找文字|线");
  EXPECT_EQ(rt::GetListCellText("列表", 1, 1), "找文字|线");
  std::string longCell(700, 'c');
  rt::SetListCellText("列表", 2, 1, longCell);
  EXPECT_EQ(rt::GetListCellText("列表", 2, 1), longCell);
  EXPECT_EQ(rt::GetListCellText("列表", 3, 0), "");   // no such row
  EXPECT_EQ(rt::GetListCellText("列表", -1, 0), "");
  rt::SetListCellText("列表", 7, 0, "x");            // no such row: nothing
  rt::DeleteListItem("列表", 9);
  EXPECT_EQ(rt::GetListItemCount("列表"), 3);

  EXPECT_EQ(rt::ReadCurrentRow("列表"), -1);
  rt::WriteCurrentRow("列表", 2);
  EXPECT_EQ(rt::ReadCurrentRow("列表"), 2);
  rt::WriteCurrentRow("列表", 0);
  EXPECT_EQ(rt::ReadCurrentRow("列表"), 0);
  rt::DeleteListItem("列表", 1);
  EXPECT_EQ(rt::GetListItemCount("列表"), 2);
  EXPECT_EQ(rt::GetListCellText("列表", 1, 0), "3");
}

TEST_F(FormsRuntime, StatusBarPartsAndDocking) {
  EXPECT_EQ(rt::GetStatusPartText("状态", 0), "状态：");
  EXPECT_EQ(rt::GetStatusPartText("状态", 1), "第二部分");
  rt::SetStatusPartText("状态", 1, "没有找到");
  EXPECT_EQ(rt::GetStatusPartText("状态", 1), "没有找到");
  HWND bar = rt::GetWindowHandle("状态");
  EXPECT_EQ(HIWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, 1, 0)), SBT_NOBORDERS);
  EXPECT_EQ(rt::ReadTop("状态") + rt::ReadHeight("状态"), rt::GetClientHeight());
  EXPECT_EQ(rt::ReadWidth("状态"), rt::GetClientWidth());
  EXPECT_EQ(rt::ReadHeight("状态"), 20);
}

TEST_F(FormsRuntime, ButtonAndCheckBoxClicksReachTheirHandlers) {
  SendMessageA(rt::GetWindowHandle("按钮"), BM_CLICK, 0, 0);
  SendMessageA(rt::GetWindowHandle("选择"), BM_CLICK, 0, 0);
  PumpMessages();
  EXPECT_EQ(seen.buttonClicks, 1);
  EXPECT_EQ(seen.checkClicks, 1);
  EXPECT_TRUE(rt::ReadChecked("选择"));
  SendMessageA(rt::GetWindowHandle("选择"), BM_CLICK, 0, 0);
  EXPECT_FALSE(rt::ReadChecked("选择"));
}

// Left clicks on the list, in a row and below the rows: the handler sees the current row.
TEST_F(FormsRuntime, ListLeftClickFiresOnRowsAndBelowThem) {
  while (rt::GetListItemCount("列表") > 0) rt::DeleteListItem("列表", 0);
  rt::InsertListItem("列表", -1, "a");
  rt::InsertListItem("列表", -1, "b");
  HWND list = rt::GetWindowHandle("列表");
  RECT second = {LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  auto click = [&](int x, int y) {
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    PumpMessages(50);
  };
  click(20, (second.top + second.bottom) / 2);
  click(20, second.bottom + 40);
  ASSERT_EQ(seen.listClickRows.size(), 2u);
  EXPECT_EQ(seen.listClickRows[0], 1);
  EXPECT_EQ(seen.listClickRows[1], -1);
}

// ---- Long lists

// Empties the list and fills it with rows "1" to `rows`, not drawn until they are all there.
void RefillList(int rows) {
  HWND list = rt::GetWindowHandle("列表");
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (int row = 0; row < rows; ++row) rt::InsertListItem("列表", -1, std::to_string(row + 1));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

int FocusedRow() {
  return static_cast<int>(
      SendMessageA(rt::GetWindowHandle("列表"), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

int SelectedCount() { return static_cast<int>(SendMessageA(rt::GetWindowHandle("列表"), LVM_GETSELECTEDCOUNT, 0, 0)); }

// The whole row lies in the list's client area.
bool RowInView(int row) {
  HWND list = rt::GetWindowHandle("列表");
  RECT place = {LVIR_BOUNDS, 0, 0, 0};
  RECT client;
  GetClientRect(list, &client);
  return SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&place)) &&
         place.top >= 0 && place.bottom <= client.bottom;
}

// True when a change that the user could see makes the list draw: a cell of the top row in view is
// changed on a list that has nothing left to draw, and the list then has something to draw.
bool ListDrawsAChangeInView() {
  HWND list = rt::GetWindowHandle("列表");
  const int row = static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  EXPECT_TRUE(RowInView(row)) << "row " << row;
  UpdateWindow(list);
  ValidateRect(list, nullptr);
  rt::SetListCellText("列表", row, 1, "changed " + std::to_string(GetTickCount()));
  RECT update;
  return GetUpdateRect(list, &update, FALSE) != FALSE;
}

// Scrolls the list back to its first row.
void ScrollToTheTop() {
  SendMessageA(rt::GetWindowHandle("列表"), LVM_ENSUREVISIBLE, 0, FALSE);
  ASSERT_TRUE(RowInView(0));
}

// Shows the list's page of the tab control while it lives, and the first page again afterwards.
class ListPageShown {
 public:
  ListPageShown() { Show(1); }
  ~ListPageShown() { Show(0); }
  ListPageShown(const ListPageShown&) = delete;
  ListPageShown& operator=(const ListPageShown&) = delete;

 private:
  static void Show(int page) {
    HWND tab = rt::GetWindowHandle("夹");
    RECT item;
    SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&item));
    PostMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 5, item.top + 5));
    PostMessageA(tab, WM_LBUTTONUP, 0, MAKELPARAM(item.left + 5, item.top + 5));
    PumpMessages(50);
  }
};

// Records the rows that the messages sent to the list address, while it lives.
class ListMessages {
 public:
  ListMessages() : list_(rt::GetWindowHandle("列表")) {
    recorder_ = this;
    next_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListMessages::Record)));
  }
  ~ListMessages() {
    SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next_));
    recorder_ = nullptr;
  }
  ListMessages(const ListMessages&) = delete;
  ListMessages& operator=(const ListMessages&) = delete;

  std::vector<int> rowsChanged;  // LVM_SETITEMSTATE (-1: every row)
  std::vector<int> rowsAsked;    // LVM_GETITEMSTATE
  int searchesForSelected = 0;   // LVM_GETNEXTITEM for a selected row: goes through the rows

 private:
  static LRESULT CALLBACK Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ListMessages& self = *recorder_;
    if (message == LVM_SETITEMSTATE) self.rowsChanged.push_back(static_cast<int>(wParam));
    if (message == LVM_GETITEMSTATE) self.rowsAsked.push_back(static_cast<int>(wParam));
    if (message == LVM_GETNEXTITEM && (lParam & LVNI_SELECTED)) ++self.searchesForSelected;
    return CallWindowProcW(self.next_, window, message, wParam, lParam);
  }
  static ListMessages* recorder_;
  HWND list_;
  WNDPROC next_ = nullptr;
};
ListMessages* ListMessages::recorder_ = nullptr;

// Making a row current, and reading the current row, cost the same on a list of any length: only
// the row that was current and the new one are touched, and no row is searched for.
TEST_F(FormsRuntime, MakingARowCurrentTouchesOnlyTheOldAndTheNewRow) {
  ListPageShown shown;
  RefillList(300);
  rt::WriteCurrentRow("列表", 10);
  {
    ListMessages messages;
    rt::WriteCurrentRow("列表", 250);
    EXPECT_EQ(rt::ReadCurrentRow("列表"), 250);
    for (const std::vector<int>* rows : {&messages.rowsChanged, &messages.rowsAsked}) {
      for (const int row : *rows) EXPECT_TRUE(row == 10 || row == 250) << "row " << row << " touched";
    }
    EXPECT_EQ(messages.searchesForSelected, 0);
  }
  EXPECT_EQ(SelectedCount(), 1);
  EXPECT_EQ(FocusedRow(), 250);
  EXPECT_TRUE(RowInView(250));

  // A selection that the list made otherwise is still found.
  LVITEMA select = {};
  select.state = select.stateMask = LVIS_SELECTED;
  SendMessageA(rt::GetWindowHandle("列表"), LVM_SETITEMSTATE, 7, reinterpret_cast<LPARAM>(&select));
  EXPECT_EQ(rt::ReadCurrentRow("列表"), 7);
  rt::WriteCurrentRow("列表", 20);
  EXPECT_EQ(rt::ReadCurrentRow("列表"), 20);
  EXPECT_EQ(SelectedCount(), 1);
  EXPECT_EQ(FocusedRow(), 20);

  // A row that does not exist leaves no row current.
  for (const int none : {-1, 300}) {
    rt::WriteCurrentRow("列表", 20);
    rt::WriteCurrentRow("列表", none);
    EXPECT_EQ(rt::ReadCurrentRow("列表"), -1) << none;
    EXPECT_EQ(SelectedCount(), 0) << none;
    EXPECT_EQ(FocusedRow(), -1) << none;
  }
}

// Rows appended while the list's drawing is held: afterwards, however the hold ended, the list
// draws again and the row made current last is the current, focused row, in view.
TEST_F(FormsRuntime, AfterDrawingIsHeldTheListDrawsAgainAndShowsTheLastCurrentRow) {
  ListPageShown shown;
  for (const bool byException : {false, true}) {
    RefillList(5);
    rt::WriteCurrentRow("列表", 0);
    PumpMessages(20);
    try {
      const rt::DrawingHeld held("列表");
      for (int i = 0; i < 200; ++i) {
        const int row = rt::InsertListItem("列表", -1, "new");
        rt::WriteCurrentRow("列表", row);
        rt::SetListCellText("列表", row, 1, std::to_string(i));
      }
      EXPECT_EQ(rt::ReadCurrentRow("列表"), 204);
      EXPECT_FALSE(ListDrawsAChangeInView()) << "drawing is not held";
      if (byException) throw std::runtime_error("left by an exception");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(ListDrawsAChangeInView()) << "by exception: " << byException;
    EXPECT_EQ(rt::ReadCurrentRow("列表"), 204);
    EXPECT_EQ(SelectedCount(), 1);
    EXPECT_EQ(FocusedRow(), 204);
    EXPECT_TRUE(RowInView(204));
    EXPECT_FALSE(RowInView(0));
  }
}

// A row made current again, while it has the focus already but lies out of view, is scrolled back
// into view: at once, or when the hold on the list's drawing ends.
TEST_F(FormsRuntime, ARowMadeCurrentAgainComesBackIntoView) {
  ListPageShown shown;
  RefillList(300);
  for (const bool held : {false, true}) {
    rt::WriteCurrentRow("列表", 250);
    ASSERT_EQ(FocusedRow(), 250);
    ScrollToTheTop();
    ASSERT_FALSE(RowInView(250));
    {
      std::optional<rt::DrawingHeld> hold;
      if (held) hold.emplace("列表");
      rt::WriteCurrentRow("列表", 250);
    }
    EXPECT_TRUE(RowInView(250)) << (held ? "held" : "not held");
    EXPECT_EQ(FocusedRow(), 250);
    EXPECT_EQ(SelectedCount(), 1);
  }
}

// Rows inserted or deleted before the row made current during a hold move it: when the hold ends,
// the row that is selected, where it is now, is the current, focused row, in view.
TEST_F(FormsRuntime, TheHoldsEndShowsTheSelectedRowWhereRowsBeforeItMovedIt) {
  ListPageShown shown;
  struct Case {
    const char* what;
    bool insert;
    int shown;
  } cases[] = {{"inserted", true, 81}, {"deleted", false, 79}};
  for (const Case& c : cases) {
    RefillList(300);
    rt::WriteCurrentRow("列表", 5);
    ScrollToTheTop();
    {
      const rt::DrawingHeld held("列表");
      rt::WriteCurrentRow("列表", 80);
      if (c.insert) {
        rt::InsertListItem("列表", 0, "new");
      } else {
        rt::DeleteListItem("列表", 0);
      }
    }
    EXPECT_EQ(rt::ReadCurrentRow("列表"), c.shown) << c.what;
    EXPECT_EQ(FocusedRow(), c.shown) << c.what;
    EXPECT_EQ(SelectedCount(), 1) << c.what;
    EXPECT_TRUE(RowInView(c.shown)) << c.what;
  }
}

// Holds nest: the end of an inner hold leaves the list held until the outer one ends.
TEST_F(FormsRuntime, AnInnerHoldsEndLeavesTheListHeld) {
  ListPageShown shown;
  RefillList(5);
  {
    const rt::DrawingHeld outer("列表");
    { const rt::DrawingHeld inner("列表"); }
    EXPECT_FALSE(ListDrawsAChangeInView()) << "the inner hold's end let the list draw";
    rt::WriteCurrentRow("列表", 3);
    EXPECT_EQ(FocusedRow(), -1) << "shown before the outer hold's end";
  }
  EXPECT_TRUE(ListDrawsAChangeInView());
  EXPECT_EQ(FocusedRow(), 3);
}

TEST_F(FormsRuntime, MouseButtonEventsGivePlaceAndKeys) {
  SendMessageA(rt::GetWindowHandle("编辑"), WM_LBUTTONUP, MK_CONTROL | MK_SHIFT, MAKELPARAM(7, 5));
  HWND picture = rt::GetWindowHandle("居中图");
  SendMessageA(picture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
  SendMessageA(picture, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(30, 20));
  ASSERT_EQ(seen.mouse.size(), 3u);
  EXPECT_EQ(seen.mouse[0], (std::vector<int>{1, 7, 5, 3}));
  EXPECT_EQ(seen.mouse[1], (std::vector<int>{2, 3, 4, 0}));
  EXPECT_EQ(seen.mouse[2], (std::vector<int>{3, 30, 20, 1}));
}

TEST_F(FormsRuntime, TimerTicksWhileItHasAnInterval) {
  EXPECT_EQ(rt::ReadTimerInterval("钟"), 0);
  rt::WriteTimerInterval("钟", 20);
  EXPECT_EQ(rt::ReadTimerInterval("钟"), 20);
  EXPECT_TRUE(PumpUntil([] { return seen.ticks >= 3; }, 3000));
  rt::WriteTimerInterval("钟", 0);
  PumpMessages(30);
  int ticks = seen.ticks;
  PumpMessages(200);
  EXPECT_EQ(seen.ticks, ticks);
}

TEST_F(FormsRuntime, HotkeysAreNumberedFrom33001AndReachTheReceiversFeedback) {
  HWND window = rt::GetMainWindow();
  HWND label = rt::GetWindowHandle("标签");
  int first = rt::RegisterGlobalHotkey(window, label, 3, VK_F11);   // Ctrl+Shift+F11
  int second = rt::RegisterGlobalHotkey(window, label, 6, VK_F12);  // Shift+Alt+F12
  EXPECT_EQ(first, 33001);
  EXPECT_EQ(second, 33002);
  PostMessageA(window, WM_HOTKEY, second, 0);
  PumpMessages(20);
  ASSERT_EQ(seen.feedback.size(), 1u);
  EXPECT_EQ(seen.feedback[0], std::make_pair(33002, 0));
  // The modifier codes are Ctrl 1, Shift 2, Alt 4: the system holds exactly those combinations.
  EXPECT_FALSE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_SHIFT, VK_F11));
  EXPECT_FALSE(RegisterHotKey(nullptr, 2, MOD_SHIFT | MOD_ALT, VK_F12));
  // A refused key gives 0 and uses up no identifier.
  EXPECT_EQ(rt::RegisterGlobalHotkey(window, label, 3, VK_F11), 0);
  int third = rt::RegisterGlobalHotkey(window, label, 5, VK_F11);  // Ctrl+Alt+F11
  EXPECT_EQ(third, 33003);
  EXPECT_FALSE(RegisterHotKey(nullptr, 3, MOD_CONTROL | MOD_ALT, VK_F11));
  UnregisterHotKey(window, first);
  UnregisterHotKey(window, second);
  UnregisterHotKey(window, third);
}

TEST_F(FormsRuntime, TabSwitchShowsOnlyTheChosenPage) {
  HWND tab = rt::GetWindowHandle("夹");
  EXPECT_TRUE(IsWindowVisible(rt::GetWindowHandle("按钮")));
  EXPECT_FALSE(IsWindowVisible(rt::GetWindowHandle("列表")));
  RECT item;
  SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  PostMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 5, item.top + 5));
  PostMessageA(tab, WM_LBUTTONUP, 0, MAKELPARAM(item.left + 5, item.top + 5));
  PumpMessages(50);
  EXPECT_FALSE(IsWindowVisible(rt::GetWindowHandle("按钮")));
  EXPECT_TRUE(IsWindowVisible(rt::GetWindowHandle("列表")));
  SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  PostMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 5, item.top + 5));
  PostMessageA(tab, WM_LBUTTONUP, 0, MAKELPARAM(item.left + 5, item.top + 5));
  PumpMessages(50);
  EXPECT_TRUE(IsWindowVisible(rt::GetWindowHandle("按钮")));
}

TEST_F(FormsRuntime, SizeChangedEventRunsOnResize) {
  HWND window = rt::GetMainWindow();
  SetWindowPos(window, nullptr, 0, 0, 560, 470, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_GE(seen.sizeChanged, 1);
  SetWindowPos(window, nullptr, 0, 0, 520, 480, SWP_NOMOVE | SWP_NOZORDER);
}

// ---- Pictures: drawn through WM_PRINTCLIENT into a bitmap of our own and read back.

std::vector<COLORREF> DrawBox(const std::string& name, std::vector<POINT> points) {
  HWND box = rt::GetWindowHandle(name);
  RECT client;
  GetClientRect(box, &client);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  SendMessageA(box, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  std::vector<COLORREF> colours;
  for (POINT point : points) colours.push_back(GetPixel(memory, point.x, point.y) & 0xFFFFFF);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return colours;
}

bool Near(COLORREF a, COLORREF b) {
  return abs(GetRValue(a) - GetRValue(b)) < 24 && abs(GetGValue(a) - GetGValue(b)) < 24 &&
         abs(GetBValue(a) - GetBValue(b)) < 24;
}

struct PictureCase {
  const char* kind;
  std::string bytes;
};

TEST_F(FormsRuntime, EveryPictureKindFillsAStretchedBox) {
  const COLORREF red = RGB(220, 30, 30);
  const PictureCase cases[] = {
      {"jpeg", picture_files::Jpeg(8, 8, red)},
      {"png", picture_files::Png(8, 8, red)},
      {"bmp 24", picture_files::Bmp24(8, 8, red)},
      {"bmp 8 with palette", picture_files::Bmp8(8, 8, red)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    rt::WritePicture("拉伸图", c.bytes);
    for (COLORREF colour : DrawBox("拉伸图", {{1, 1}, {50, 25}, {98, 48}})) EXPECT_TRUE(Near(colour, red)) << colour;
    rt::WritePicture("拉伸图", "");
  }
}

TEST_F(FormsRuntime, BytesThatAreNoPictureLeaveTheBoxEmpty) {
  const COLORREF blue = RGB(0, 0, 200);
  std::string bmp = picture_files::Bmp24(4, 4, blue);
  const std::string cases[] = {"", "not a picture", bmp.substr(0, 60), std::string("\xFF\xD8\xFF\xE0garbage", 11),
                               std::string("\x89PNG\r\n\x1A\nbroken", 14), std::string("\0\0\2\0\1\0", 6)};
  COLORREF empty = DrawBox("拉伸图", {{50, 25}})[0];
  for (const auto& bytes : cases) {
    rt::WritePicture("拉伸图", bmp);
    rt::WritePicture("拉伸图", bytes);
    EXPECT_EQ(DrawBox("拉伸图", {{50, 25}})[0], empty);
  }
}

TEST_F(FormsRuntime, CentredBoxScalesALargerPictureDownKeepingItsProportions) {
  const COLORREF green = RGB(20, 180, 40);
  rt::WritePicture("居中图", picture_files::Png(200, 100, green));  // into 56 × 35: 56 × 28
  auto colours = DrawBox("居中图", {{28, 2}, {28, 17}, {1, 17}, {54, 17}, {28, 33}});
  EXPECT_FALSE(Near(colours[0], green));
  EXPECT_TRUE(Near(colours[1], green));
  EXPECT_TRUE(Near(colours[2], green));
  EXPECT_TRUE(Near(colours[3], green));
  EXPECT_FALSE(Near(colours[4], green));
  // A smaller one keeps its size, centred: 10 × 10 from (23, 12).
  rt::WritePicture("居中图", picture_files::Png(10, 10, green));
  colours = DrawBox("居中图", {{28, 17}, {23, 12}, {32, 21}, {22, 17}, {33, 17}});
  EXPECT_TRUE(Near(colours[0], green));
  EXPECT_TRUE(Near(colours[1], green));
  EXPECT_TRUE(Near(colours[2], green));
  EXPECT_FALSE(Near(colours[3], green));
  EXPECT_FALSE(Near(colours[4], green));
}

TEST_F(FormsRuntime, ACursorFileIsAPictureAndAMousePointer) {
  std::string cursor = picture_files::Cursor32(RGB(0, 0, 0), 15, 15);
  rt::WritePicture("居中图", cursor);
  auto colours = DrawBox("居中图", {{28, 17}, {2, 2}});
  EXPECT_TRUE(Near(colours[0], RGB(0, 0, 0)));  // the cursor's cross at its middle
  EXPECT_FALSE(Near(colours[1], RGB(0, 0, 0)));

  rt::WriteMousePointer("居中图", cursor);
  HWND box = rt::GetWindowHandle("居中图");
  SendMessageA(box, WM_SETCURSOR, reinterpret_cast<WPARAM>(box), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(GetCursor(), &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 15u);
  EXPECT_EQ(info.yHotspot, 15u);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  rt::WriteMousePointer("居中图", "");
}

}  // namespace
