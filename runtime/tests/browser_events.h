// What a web browser control is asked to open, seen through the control itself (library
// rt_test_support):
//   NavigationRecorder recorder(browser);  // connects to its DWebBrowserEvents2 until destroyed
//   recorder.Addresses()                   // the address of each BeforeNavigate2 since, in order
//   LocationOf(browser)                    // its LocationURL
//   Utf16(gbkText)                         // a GBK text as the control sees it
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

namespace test_support {

class NavigationRecorder {
 public:
  explicit NavigationRecorder(IWebBrowser2* browser);
  ~NavigationRecorder();
  NavigationRecorder(const NavigationRecorder&) = delete;
  NavigationRecorder& operator=(const NavigationRecorder&) = delete;

  bool Connected() const { return cookie_ != 0; }
  const std::vector<std::wstring>& Addresses() const;
  void Clear();

 private:
  class Sink;
  Microsoft::WRL::ComPtr<Sink> sink_;
  Microsoft::WRL::ComPtr<IConnectionPoint> point_;
  DWORD cookie_ = 0;
};

std::wstring LocationOf(IWebBrowser2* browser);
std::wstring Utf16(const std::string& gbkText);

}  // namespace test_support
