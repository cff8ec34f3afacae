// Stand-in for the browser box and the balloon tip box until runtime/web_controls.cpp exists: the
// browser box is a read-only edit box that shows the address it was told to open; tips pop nowhere.
#include "runtime/web_controls.h"

#include <windows.h>

#include <map>
#include <string>

#include "runtime/forms.h"

namespace rt {
namespace {
std::map<std::string, std::string> addresses;
}

HWND CreateBrowserBox(HWND parent, int id, int left, int top, int width, int height) {
  return CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL,
                         left, top, width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleA(nullptr), nullptr);
}

void NavigateBrowser(const std::string& browserBoxName, const std::string& address) {
  addresses[browserBoxName] = address;
  WriteText(browserBoxName, address);
}

std::string BrowserAddress(const std::string& browserBoxName) {
  auto found = addresses.find(browserBoxName);
  return found == addresses.end() ? "" : found->second;
}

void PopBalloonTip(const std::string&, int, int, const std::string&, int) {}

}  // namespace rt
