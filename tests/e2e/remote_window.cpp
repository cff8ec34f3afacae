/*
 * Lets a test process drive the program's main window from outside. Plain messages (WM_SETTEXT,
 * BM_CLICK, LVM_GETITEMCOUNT) go straight to the controls. List-view, status-bar and tab messages
 * that take a pointer use a RemoteMemory block allocated in the program's process: it is written
 * before SendMessageA and read back after it. Pointer moves and clicks go through xdotool, and
 * file dialogs are found by class #32770 in the program's process and answered with ChooseFile.
 */
#include "tests/e2e/remote_window.h"

#include <commctrl.h>

#include <cstring>

#include "app/tests/main_window_fixture.h"
#include "runtime/tests/test_support.h"
#include "steps/tests/dialog_driver.h"

namespace e2e {
namespace {

using test_support::PumpUntil;
using test_support::Xdotool;

}  // namespace

HWND Control(HWND main, const char* name) { return main_window::ControlIn(main, name); }

std::string Text(HWND window) { return main_window::TextOf(window); }

void SetText(HWND window, const std::string& text) {
  // SMTO_ABORTIFHUNG with a 5000 ms limit keeps a hung program from holding the test indefinitely.
  SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000, nullptr);
}

// Posted, so that a handler that opens a modal window does not hold the test.
void Press(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

namespace {

// Memory in the program's process, for the common controls' messages that carry pointers.
class RemoteMemory {
 public:
  // Opens the process with only the memory rights and commits size bytes there; when OpenProcess
  // fails, no allocation is tried and address_ stays null.
  RemoteMemory(DWORD processId, size_t size)
      : process_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId)),
        address_(process_ ? static_cast<char*>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE,
                                                              PAGE_READWRITE))
                          : nullptr) {}
  // The block is released before the handle is closed, since VirtualFreeEx needs the process
  // handle.
  ~RemoteMemory() {
    if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_ != nullptr) CloseHandle(process_);
  }
  // Copying is deleted so the block is released and the handle closed once per allocation.
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  char* At(size_t offset) const { return address_ + offset; }
  LPARAM Param(size_t offset = 0) const { return reinterpret_cast<LPARAM>(At(offset)); }
  void Write(size_t offset, const void* data, size_t size) const {
    WriteProcessMemory(process_, At(offset), data, size, nullptr);
  }
  void Read(size_t offset, void* data, size_t size) const {
    ReadProcessMemory(process_, At(offset), data, size, nullptr);
  }
  // The buffer is one byte longer than the read and its last byte stays zero, so the text ends at
  // the first zero byte or after size bytes.
  std::string ReadText(size_t offset, size_t size) const {
    std::vector<char> text(size + 1, '\0');
    Read(offset, text.data(), size);
    return text.data();
  }

 private:
  HANDLE process_;
  char* address_;
};

DWORD ProcessOf(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  return processId;
}

}  // namespace

int RowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

namespace {

std::vector<std::string> Row(HWND list, int row) {
  constexpr size_t kTextSize = 1024;
  // One block holds the LVITEMA at offset 0 and the text buffer right after it. pszText points
  // into the program's memory, so the list writes each cell there.
  RemoteMemory memory(ProcessOf(list), sizeof(LVITEMA) + kTextSize);
  std::vector<std::string> cells;
  for (int column = 0; column < 6; ++column) {
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = memory.At(sizeof item);
    item.cchTextMax = kTextSize;
    // The item is written again for every column to carry the new iSubItem; the cell's text is
    // then read from just past the item.
    memory.Write(0, &item, sizeof item);
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), memory.Param());
    cells.push_back(memory.ReadText(sizeof item, kTextSize));
  }
  return cells;
}

}  // namespace

std::vector<std::vector<std::string>> Rows(HWND list) {
  std::vector<std::vector<std::string>> rows;
  // RowCount is asked again on each pass, so the count is read from the live list every time.
  for (int row = 0; row < RowCount(list); ++row) rows.push_back(Row(list, row));
  return rows;
}

std::string StatusPart(HWND bar, int part) {
  constexpr size_t kTextSize = 1024;
  RemoteMemory memory(ProcessOf(bar), kTextSize);
  SendMessageA(bar, SB_GETTEXTA, static_cast<WPARAM>(part), memory.Param());
  // SB_GETTEXTA takes no buffer size; the text is read back up to its first zero byte.
  return memory.ReadText(0, kTextSize - 1);
}

POINT CentreOnScreen(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The middle of a row's number cell, on the screen.
POINT RowOnScreen(HWND list, int row) {
  RemoteMemory memory(ProcessOf(list), sizeof(RECT));
  RECT rect = {};
  // LVM_GETITEMRECT reads the kind of rectangle from the left field, so LVIR_LABEL is written into
  // the remote RECT before sending.
  rect.left = LVIR_LABEL;
  memory.Write(0, &rect, sizeof rect);
  SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), memory.Param());
  memory.Read(0, &rect, sizeof rect);
  // 15 pixels in from the label's left edge and halfway down the row, then turned from list client
  // coordinates into screen coordinates.
  POINT point = {rect.left + 15, (rect.top + rect.bottom) / 2};
  ClientToScreen(list, &point);
  return point;
}

// Clicks the tab of that page (0 operation, 1 settings), as main_window::ShowPage does in-process.
void ShowPage(HWND tab, int page) {
  RemoteMemory memory(ProcessOf(tab), sizeof(RECT));
  SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(page), memory.Param());
  RECT item = {};
  memory.Read(0, &item, sizeof item);
  // Five pixels inside the tab's top-left corner, in the tab control's client coordinates. After
  // the posted press and release, waits for the tab to report that page as selected, then pumps
  // 200 ms more.
  const LPARAM point = MAKELPARAM(item.left + 5, item.top + 5);
  PostMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, point);
  PostMessageA(tab, WM_LBUTTONUP, 0, point);
  PumpUntil([&] { return SendMessageA(tab, TCM_GETCURSEL, 0, 0) == page; }, kWait);
  test_support::PumpMessages(200);
}

// Short-circuits: if the pointer did not reach the point, no click is sent.
bool ClickAt(POINT point) { return MovePointer(point) && Xdotool("click 1"); }

HWND CaptureOf(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  // Reads the GUI state of the thread that owns the window; hwndCapture is null when no window on
  // it holds the capture.
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  return info.hwndCapture;
}

// The program's next file dialog: types the path into it and presses OK; true once it has gone.
bool ChooseInDialog(DWORD processId, const std::string& path) {
  HWND dialog = test_support::FindProcessWindow(processId, "#32770", kWait);
  if (dialog == nullptr) return false;
  test_support::PumpMessages(300);  // let the dialog finish filling itself
  steps::testkit::ChooseFile(dialog, path);
  // Counts the dialog as gone once it is destroyed or merely hidden.
  return PumpUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, kWait);
}

bool SaveScreenshot(HWND window, const std::string& name) {
  SetForegroundWindow(window);
  // Repaints the whole window, frame and children included, at once, before the screen is read.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  test_support::PumpMessages(300);
  return test_support::SaveScreenshot(window, name);
}

}  // namespace e2e
