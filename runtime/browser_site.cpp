// The container side of the hosted web browser control: the client site and in-place site that
// in-place activation asks for, and the in-place frame.
//
// The site answers with the host window and its client area. The frame is a separate small
// object, since the frame's window (the top-level window) is not the site's window (the host); it
// has no menus, tool space or status line to share, so the control's requests for them are declined.
#include "runtime/browser_site.h"

#include <ole2.h>

#include "runtime/com.h"

namespace rt::internal {
namespace {

using Microsoft::WRL::ComPtr;

RECT ClientArea(HWND window) {
  RECT area = {};
  GetClientRect(window, &area);
  return area;
}

// The reference count of the two objects below: each lives as long as someone holds it.
class ReferenceCount {
 public:
  ULONG Add() { return static_cast<ULONG>(InterlockedIncrement(&count_)); }
  ULONG Drop() { return static_cast<ULONG>(InterlockedDecrement(&count_)); }

 private:
  LONG count_ = 1;
};

class InPlaceFrame final : public IOleInPlaceFrame {
 public:
  explicit InPlaceFrame(HWND window) : window_(window) {}

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IOleWindow && iid != IID_IOleInPlaceUIWindow &&
        iid != IID_IOleInPlaceFrame) {
      return E_NOINTERFACE;
    }
    *object = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return references_.Add(); }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = references_.Drop();
    if (left == 0) delete this;
    return left;
  }

  // IOleWindow
  STDMETHODIMP GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = window_;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceUIWindow
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override {
    return widths == nullptr ? S_OK : INPLACE_E_NOTOOLSPACE;
  }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }

  // IOleInPlaceFrame
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS widths) override {
    if (widths != nullptr) {
      for (LONG& width : widths->width) width = 0;
    }
    return S_OK;
  }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  ReferenceCount references_;
  HWND window_;
};

class InPlaceSite final : public IOleClientSite, public IOleInPlaceSite {
 public:
  explicit InPlaceSite(HWND host) : host_(host) {
    *frame_.ReleaseAndGetAddressOf() = new InPlaceFrame(GetAncestor(host, GA_ROOT));
  }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
      *object = static_cast<IOleClientSite*>(this);
    } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
      *object = static_cast<IOleInPlaceSite*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return references_.Add(); }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = references_.Drop();
    if (left == 0) delete this;
    return left;
  }

  // IOleClientSite: the control is not stored anywhere, so there is nothing to save or name.
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker != nullptr) *moniker = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** container) override {
    if (container != nullptr) *container = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow
  STDMETHODIMP GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = host_;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                LPRECT clip, LPOLEINPLACEFRAMEINFO frameInfo) override {
    if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr || frameInfo == nullptr) {
      return E_POINTER;
    }
    frame_.CopyTo(frame);
    *document = nullptr;
    *position = ClientArea(host_);
    *clip = *position;
    frame_->GetWindow(&frameInfo->hwndFrame);
    frameInfo->fMDIApp = FALSE;
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  // The host decides the control's place (HostedBrowser::FitToHost).
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

 private:
  ReferenceCount references_;
  HWND host_;
  ComPtr<InPlaceFrame> frame_;
};

}  // namespace

std::unique_ptr<HostedBrowser> HostedBrowser::Create(HWND host) {
  std::unique_ptr<HostedBrowser> hosted(new HostedBrowser());
  if (!hosted->Activate(host)) return nullptr;
  return hosted;
}

bool HostedBrowser::Activate(HWND host) {
  host_ = host;
  if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object_)))) {
    return false;
  }
  // A new object's own reference goes to the pointer as it is: mingw's ComPtr::Attach adds one
  // more, and the object would never go.
  *site_.ReleaseAndGetAddressOf() = new InPlaceSite(host);
  if (FAILED(object_->SetClientSite(site_.Get()))) return false;
  RECT area = ClientArea(host);
  if (FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.Get(), 0, host, &area))) return false;
  return SUCCEEDED(object_.As(&inPlace_)) && SUCCEEDED(object_.As(&browser_));
}

HostedBrowser::~HostedBrowser() {
  if (!object_) return;
  if (inPlace_) inPlace_->InPlaceDeactivate();
  object_->Close(OLECLOSE_NOSAVE);
  object_->SetClientSite(nullptr);
}

void HostedBrowser::Navigate(const std::string& address) {
  Variant url(address);
  browser_->Navigate2(url.Get(), nullptr, nullptr, nullptr, nullptr);
}

HWND HostedBrowser::Window() const {
  HWND window = nullptr;
  inPlace_->GetWindow(&window);
  return window;
}

void HostedBrowser::FitToHost() {
  RECT area = ClientArea(host_);
  inPlace_->SetObjectRects(&area, &area);
}

void HostedBrowser::TakeFocus() {
  RECT area = ClientArea(host_);
  object_->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site_.Get(), 0, host_, &area);
}

bool HostedBrowser::TranslateKey(MSG& message) {
  ComPtr<IOleInPlaceActiveObject> active;
  if (FAILED(browser_.As(&active))) return false;
  return active->TranslateAccelerator(&message) == S_OK;
}

bool MachineHasHtmlEngine() {
  // The system's HTML document class ("htmlfile"), which draws the control's pages.
  static const CLSID kHtmlDocument = {0x25336920, 0x03f9, 0x11cf, {0x8f, 0xd0, 0x00, 0xaa, 0x00, 0x68, 0x6f, 0x13}};
  ComPtr<IUnknown> document;
  return SUCCEEDED(CoCreateInstance(kHtmlDocument, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&document)));
}

}  // namespace rt::internal
