// The two controls of the form that stand in for outside support libraries: the browser box
// (彗星网页框) and the balloon tip box (气球提示框1). The form creates them through these functions;
// the program's code reaches them by form name.
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <wrl/client.h>

#include <string>

namespace rt {

// Creates the browser box as a child of `parent` with the given control id and place. It hosts the
// system's web browser control at its size; where the control cannot be created, or the machine has
// no engine to draw pages with, it shows the address that it was last told to open instead
// (runtime/browser_box.cpp).
HWND CreateBrowserBox(HWND parent, int id, int left, int top, int width, int height);

// The browser box asks its control to open the address and returns at once, without waiting for
// the page. A page that cannot be opened is the control's affair.
void NavigateBrowser(const std::string& browserBoxName, const std::string& address);

// The web browser control that the browser box hosts; null where it hosts none.
Microsoft::WRL::ComPtr<IWebBrowser2> GetBrowserControl(const std::string& browserBoxName);

// Pops a tip of the balloon tip box at the screen point (x, y) showing the HTML text; icon index
// -1 shows no icon. The balloon tip box is not a window of the form: `balloonName` only names it.
void PopBalloonTip(const std::string& balloonName, int x, int y, const std::string& html, int iconIndex);

}  // namespace rt
