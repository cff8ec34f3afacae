#include "steps/tests/dialog_driver.h"

#include <dlgs.h>

#include <vector>

namespace steps::testkit {
namespace {

struct Search {
  HWND found = nullptr;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM parameter) {
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  if (std::string(className) != "#32770" || !IsWindowVisible(window)) return TRUE;
  reinterpret_cast<Search*>(parameter)->found = window;
  return FALSE;
}

}  // namespace

DialogDriver::DialogDriver(std::function<void(HWND)> action, DWORD timeoutMs) {
  const DWORD testThread = GetCurrentThreadId();
  thread_ = std::thread([this, action, timeoutMs, testThread] {
    const DWORD start = GetTickCount();
    while (!stop_ && GetTickCount() - start < timeoutMs) {
      Search search;
      EnumThreadWindows(testThread, FindDialog, reinterpret_cast<LPARAM>(&search));
      if (search.found) {
        Sleep(200);  // let the dialog finish filling itself
        action(search.found);
        acted_ = true;
        return;
      }
      Sleep(20);
    }
  });
}

DialogDriver::~DialogDriver() {
  stop_ = true;
  thread_.join();
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  std::vector<char> buffer(length + 2);
  GetWindowTextA(window, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

void ChooseFile(HWND dialog, const std::string& path) {
  HWND name = GetDlgItem(dialog, edt1);
  if (!name) name = GetDlgItem(dialog, cmb13);
  SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

void ReadDialog(HWND dialog, DialogSeen& seen) {
  seen.caption = WindowText(dialog);
  HWND filters = GetDlgItem(dialog, cmb1);
  const LRESULT index = SendMessageA(filters, CB_GETCURSEL, 0, 0);
  char text[256] = {};
  if (index >= 0) SendMessageA(filters, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  seen.filter = text;
}

void CancelDialog(HWND dialog) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

}  // namespace steps::testkit
