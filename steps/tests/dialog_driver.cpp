#include "steps/tests/dialog_driver.h"

#include <dlgs.h>

#include <vector>

namespace steps::testkit {
namespace {

struct Search {
  HWND passOver = nullptr;  // the dialog acted on before, while it closes
  HWND found = nullptr;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  if (std::string(className) != "#32770" || !IsWindowVisible(window) || window == search->passOver) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

DialogDriver::DialogDriver(Action action, DWORD timeoutMs)
    : DialogDriver(std::vector<Action>{std::move(action)}, timeoutMs) {}

DialogDriver::DialogDriver(std::vector<Action> actions, DWORD timeoutMs) {
  const DWORD testThread = GetCurrentThreadId();
  thread_ = std::thread([this, actions, timeoutMs, testThread] {
    HWND previous = nullptr;
    for (const Action& action : actions) {
      const DWORD start = GetTickCount();
      Search search;
      search.passOver = previous;
      while (!stop_ && search.found == nullptr && GetTickCount() - start < timeoutMs) {
        EnumThreadWindows(testThread, FindDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) Sleep(20);
      }
      if (search.found == nullptr) return;
      Sleep(200);  // let the dialog finish filling itself
      action(search.found);
      previous = search.found;
      ++acted_;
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
