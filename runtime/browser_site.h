// The system's web browser control (CLSID_WebBrowser, "Shell.Explorer.2") hosted in place in a
// window of ours: a small OLE container of the runtime's own. UI thread only, with OLE initialised;
// not for the program's code (it reaches the browser box through runtime/web_controls.h).
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <wrl/client.h>

#include <memory>
#include <string>

namespace rt::internal {

class HostedBrowser {
 public:
  // Creates the control in `host`, in place active and filling its client area. Null when the
  // control cannot be created or activated in place; nothing is left behind then.
  static std::unique_ptr<HostedBrowser> Create(HWND host);

  // Deactivates and closes the control and lets it go.
  ~HostedBrowser();
  HostedBrowser(const HostedBrowser&) = delete;
  HostedBrowser& operator=(const HostedBrowser&) = delete;

  // Asks the control to open the address (GBK) and returns at once. Whether it can open it is
  // the control's affair: it shows its own error page.
  void Navigate(const std::string& address);

  // The control's own window, a child of the host.
  HWND Window() const;

  // Keeps the control at the host's client area.
  void FitToHost();

  // The control becomes the active object and takes the keyboard focus.
  void TakeFocus();

  // Gives the control the first look at a keyboard message for one of its windows (its own keys:
  // Tab among the links of the page, accelerators); true when it used the message.
  bool TranslateKey(MSG& message);

  IWebBrowser2* Browser() const { return browser_.Get(); }

 private:
  HostedBrowser() = default;
  bool Activate(HWND host);

  HWND host_ = nullptr;
  Microsoft::WRL::ComPtr<IOleClientSite> site_;
  Microsoft::WRL::ComPtr<IOleObject> object_;
  Microsoft::WRL::ComPtr<IOleInPlaceObject> inPlace_;
  Microsoft::WRL::ComPtr<IWebBrowser2> browser_;
};

// True when the machine has an engine that draws HTML pages for the control: the system's HTML
// document class can be created. (Wine has none without its Gecko engine.)
bool MachineHasHtmlEngine();

}  // namespace rt::internal
