/*
 * Records the addresses a web browser control is about to open. The recorder creates an IDispatch
 * sink, finds the control's DWebBrowserEvents2 connection point and advises the sink there; it
 * unadvises in its destructor only if the advise gave a cookie. The control calls the sink's
 * Invoke for each event, and only BeforeNavigate2 adds an address. Utf16 turns GBK test text into
 * what the control reports, and LocationOf reads the control's current address.
 */
#include "runtime/tests/browser_events.h"

#include <exdispid.h>

namespace test_support {

// A DWebBrowserEvents2 sink that keeps the address of every BeforeNavigate2.
class NavigationRecorder::Sink final : public IDispatch {
 public:
  std::vector<std::wstring> addresses;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    // The connection point asks for the event interface itself, so it is answered along with
    // IUnknown and IDispatch.
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID_DWebBrowserEvents2) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel): the arguments
  // come last first, so the address is the sixth from the end.
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*, UINT*) override {
    // Other events, or a BeforeNavigate2 without its seven arguments, are ignored but still
    // answered with S_OK.
    if (id != DISPID_BEFORENAVIGATE2 || parameters == nullptr || parameters->cArgs != 7) return S_OK;
    // With seven arguments reversed, Cancel is at 0 and pDisp at 6, so URL sits at 5.
    const VARIANT& url = parameters->rgvarg[5];
    // The URL may come wrapped as a reference to a VARIANT; one level is unwrapped.
    const VARIANT* value = V_VT(&url) == (VT_VARIANT | VT_BYREF) ? V_VARIANTREF(&url) : &url;
    // A placeholder keeps one entry per navigation even when the URL is not a usable string.
    addresses.push_back(V_VT(value) == VT_BSTR && V_BSTR(value) != nullptr ? V_BSTR(value) : L"<not a text>");
    return S_OK;
  }

 private:
  // Starts at 1 for the reference that the constructor hands straight to sink_.
  LONG references_ = 1;
};

NavigationRecorder::NavigationRecorder(IWebBrowser2* browser) {
  *sink_.ReleaseAndGetAddressOf() = new Sink();  // keeps the new object's own reference
  Microsoft::WRL::ComPtr<IConnectionPointContainer> points;
  // On any failure here cookie_ stays 0, so Connected() is false and the destructor does nothing.
  if (browser == nullptr || FAILED(browser->QueryInterface(IID_PPV_ARGS(&points)))) return;
  if (FAILED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &point_))) return;
  if (FAILED(point_->Advise(sink_.Get(), &cookie_))) cookie_ = 0;
}

NavigationRecorder::~NavigationRecorder() {
  if (cookie_ != 0) point_->Unadvise(cookie_);
}

const std::vector<std::wstring>& NavigationRecorder::Addresses() const { return sink_->addresses; }

void NavigationRecorder::Clear() { sink_->addresses.clear(); }

std::wstring LocationOf(IWebBrowser2* browser) {
  BSTR location = nullptr;
  // Empty for a null browser, a failed call or no location; the copy uses the BSTR's own length
  // before it is freed.
  if (browser == nullptr || FAILED(browser->get_LocationURL(&location)) || location == nullptr) return L"";
  std::wstring text(location, SysStringLen(location));
  SysFreeString(location);
  return text;
}

std::wstring Utf16(const std::string& gbkText) {
  // A GBK text never needs more UTF-16 units than it has bytes, so its size is enough room; a
  // failed or empty conversion returns 0 and leaves an empty string.
  std::wstring text(gbkText.size(), L'\0');
  text.resize(static_cast<size_t>(MultiByteToWideChar(936, 0, gbkText.data(), static_cast<int>(gbkText.size()),
                                                      &text[0], static_cast<int>(text.size()))));
  return text;
}

}  // namespace test_support
