#include "components/plugin/dmsoft.h"

#include <shlwapi.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "components/plugin/match/bmp.h"
#include "components/plugin/match/picture_match.h"
#include "components/plugin/match/text_match.h"

namespace dm {
namespace {

constexpr char kNotFound[] = "-1|-1|-1";
constexpr DWORD kMaxFileSize = 64 * 1024 * 1024;  // pictures and dictionaries are far smaller

// Window state codes of SetWindowState.
enum WindowState : long {
  kActivate = 1,
  kMinimize = 2,
  kMaximize = 3,
  kShow = 4,
  kHide = 5,
  kRestore = 6,
};

std::string ToAnsi(BSTR text) {
  const int length = text == nullptr ? 0 : static_cast<int>(SysStringLen(text));
  if (length == 0) return {};
  const int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string ansi(size, '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, &ansi[0], size, nullptr, nullptr);
  return ansi;
}

HRESULT ReturnText(const std::string& text, BSTR* result) {
  if (result == nullptr) return E_POINTER;
  const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  *result = SysAllocStringLen(nullptr, size);
  if (*result == nullptr) return E_OUTOFMEMORY;
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), *result, size);
  return S_OK;
}

HRESULT ReturnNumber(long value, long* result) {
  if (result == nullptr) return E_POINTER;
  *result = value;
  return S_OK;
}

// Runs a method body; no C++ exception leaves through the COM boundary.
template <typename Body>
HRESULT Guarded(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& data) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= kMaxFileSize;
  if (ok) {
    data.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    ok = data.empty() || (ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &read, nullptr) &&
                          read == data.size());
  }
  CloseHandle(file);
  return ok;
}

void Forget(std::string& secret) {
  if (!secret.empty()) SecureZeroMemory(&secret[0], secret.size());
  secret.clear();
}

std::string FoundText(const Captured& area, const match::Found& found) {
  const int x = area.x + found.x + found.width / 2;
  const int y = area.y + found.y + found.height / 2;
  return "0|" + std::to_string(x) + "|" + std::to_string(y);
}

HWND AsWindow(long handle) { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(handle)); }

}  // namespace

// ---- Creation and IUnknown ----

HRESULT DmSoft::Create(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  Microsoft::WRL::ComPtr<ITypeLib> library;
  HRESULT hr = LoadTypeLibEx(ModulePath(), REGKIND_NONE, &library);
  if (FAILED(hr)) return hr;
  Microsoft::WRL::ComPtr<ITypeInfo> info;
  hr = library->GetTypeInfoOfGuid(kIidIdmsoft, &info);
  if (FAILED(hr)) return hr;
  DmSoft* created = new (std::nothrow) DmSoft(info.Get());
  if (created == nullptr) return E_OUTOFMEMORY;
  hr = created->QueryInterface(iid, object);
  created->Release();
  return hr;
}

DmSoft::DmSoft(ITypeInfo* typeInfo) : typeInfo_(typeInfo) { LockModule(); }

DmSoft::~DmSoft() {
  Forget(picturePassword_);
  Forget(dictionaryPassword_);
  workers_.reset();
  UnlockModule();
}

HRESULT DmSoft::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIidIdmsoft) {
    *object = static_cast<Idmsoft*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DmSoft::AddRef() { return InterlockedIncrement(&references_); }

ULONG DmSoft::Release() {
  const ULONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return left;
}

// ---- IDispatch ----

HRESULT DmSoft::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT DmSoft::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  return typeInfo_.CopyTo(info);
}

HRESULT DmSoft::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return DispGetIDsOfNames(typeInfo_.Get(), names, count, ids);
}

HRESULT DmSoft::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* exception, UINT* argError) {
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return DispInvoke(static_cast<Idmsoft*>(this), typeInfo_.Get(), id, flags, params, result, exception, argError);
}

// ---- Plugin, paths and settings ----

HRESULT DmSoft::Ver(BSTR* result) { return Guarded([&] { return ReturnText(kVersion, result); }); }

HRESULT DmSoft::GetDir(long type, BSTR* result) {
  return Guarded([&] {
    std::string dir;
    if (type == 0) {
      char buffer[MAX_PATH];
      const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
      if (length > 0 && length < MAX_PATH) dir.assign(buffer, length);
    }
    return ReturnText(dir, result);
  });
}

HRESULT DmSoft::SetPath(BSTR path, long* result) {
  return Guarded([&] {
    char full[MAX_PATH];
    const std::string text = ToAnsi(path);
    const DWORD length = text.empty() ? 0 : GetFullPathNameA(text.c_str(), MAX_PATH, full, nullptr);
    const bool ok = length > 0 && length < MAX_PATH && PathIsDirectoryA(full);
    if (ok) basePath_.assign(full, length);
    return ReturnNumber(ok ? 1 : 0, result);
  });
}

std::string DmSoft::Resolve(const std::string& name) const {
  if (name.empty() || !PathIsRelativeA(name.c_str())) return name;
  std::string base = basePath_;
  if (base.empty()) {
    char buffer[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
    if (length == 0 || length >= MAX_PATH) return name;
    base.assign(buffer, length);
  }
  char combined[MAX_PATH];
  return PathCombineA(combined, base.c_str(), name.c_str()) != nullptr ? std::string(combined) : std::string();
}

// The passwords are kept in memory only, for the life of the object; our picture and dictionary
// files are plain, so nothing reads them.
HRESULT DmSoft::SetPicPwd(BSTR password, long* result) {
  return Guarded([&] {
    Forget(picturePassword_);
    picturePassword_ = ToAnsi(password);
    return ReturnNumber(1, result);
  });
}

HRESULT DmSoft::SetDictPwd(BSTR password, long* result) {
  return Guarded([&] {
    Forget(dictionaryPassword_);
    dictionaryPassword_ = ToAnsi(password);
    return ReturnNumber(1, result);
  });
}

// ---- Windows and screen ----

HRESULT DmSoft::SetWindowState(long hwnd, long state, long* result) {
  return Guarded([&] {
    HWND window = AsWindow(hwnd);
    bool ok = hwnd != 0 && IsWindow(window);
    if (ok) {
      switch (state) {
        case kActivate:
          ShowWindow(window, SW_SHOW);
          ok = SetForegroundWindow(window) != FALSE;
          break;
        case kMinimize: ShowWindow(window, SW_MINIMIZE); break;
        case kMaximize: ShowWindow(window, SW_MAXIMIZE); break;
        case kShow: ShowWindow(window, SW_SHOW); break;
        case kHide: ShowWindow(window, SW_HIDE); break;
        case kRestore: ShowWindow(window, SW_RESTORE); break;
        default: ok = false;
      }
    }
    return ReturnNumber(ok ? 1 : 0, result);
  });
}

HRESULT DmSoft::GetScreenWidth(long* result) {
  return Guarded([&] { return ReturnNumber(GetSystemMetrics(SM_CXSCREEN), result); });
}

// The window takes the size where it stands; a window that would then reach past the right or
// bottom edge of its screen's work area moves left or up just as far as it takes to fit (never
// past the work area's left or top edge), so that a window made as wide as the screen is seen whole.
HRESULT DmSoft::SetWindowSize(long hwnd, long width, long height, long* result) {
  return Guarded([&] {
    HWND window = AsWindow(hwnd);
    RECT place;
    if (hwnd == 0 || width <= 0 || height <= 0 || !IsWindow(window) || !GetWindowRect(window, &place)) {
      return ReturnNumber(0, result);
    }
    MONITORINFO monitor = {sizeof monitor, {}, {}, 0};
    if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) &&
        GetParent(window) == nullptr) {
      const RECT& work = monitor.rcWork;
      if (place.left + width > work.right) place.left = std::max<long>(work.left, work.right - width);
      if (place.top + height > work.bottom) place.top = std::max<long>(work.top, work.bottom - height);
    }
    const bool ok = SetWindowPos(window, nullptr, place.left, place.top, width, height,
                                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER) != FALSE;
    return ReturnNumber(ok ? 1 : 0, result);
  });
}

HRESULT DmSoft::GetNetTime(BSTR* result) { return Guarded([&] { return ReturnText(netTime_.Now(), result); }); }

// ---- Dictionaries and finds ----

HRESULT DmSoft::SetDict(long index, BSTR file, long* result) {
  return Guarded([&] {
    if (index < 0 || index >= kDictionaries) return ReturnNumber(0, result);
    currentDictionary_ = index;
    match::Dictionary& dictionary = dictionaries_[index];
    std::vector<std::uint8_t> data;
    const std::string path = Resolve(ToAnsi(file));
    const bool ok = !path.empty() && ReadWholeFile(path, data) &&
                    dictionary.Parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!ok) dictionary.Clear();
    return ReturnNumber(ok ? 1 : 0, result);
  });
}

HRESULT DmSoft::FindStrE(long x1, long y1, long x2, long y2, BSTR text, BSTR colour, double similarity,
                         BSTR* result) {
  return Guarded([&] {
    match::ColourRange range;
    const match::Dictionary& dictionary = dictionaries_[currentDictionary_];
    Captured area;
    match::Found found;
    const bool ok = match::ParseColour(ToAnsi(colour), range) && !dictionary.Empty() &&
                    binding_.Capture(x1, y1, x2, y2, area) &&
                    match::FindString(area.pixels, dictionary, ToAnsi(text), range, similarity, found, workers_.get());
    return ReturnText(ok ? FoundText(area, found) : kNotFound, result);
  });
}

// Every direction searches as 0 does: rows top to bottom, each row left to right.
HRESULT DmSoft::FindPicE(long x1, long y1, long x2, long y2, BSTR picture, BSTR delta, double similarity, long,
                         BSTR* result) {
  return Guarded([&] {
    match::Delta tolerance;
    std::vector<std::uint8_t> data;
    match::Image image;
    Captured area;
    match::Found found;
    const std::string path = Resolve(ToAnsi(picture));
    const bool ok = match::ParseDelta(ToAnsi(delta), tolerance) && !path.empty() && ReadWholeFile(path, data) &&
                    match::ReadBmp(data.data(), data.size(), image) && binding_.Capture(x1, y1, x2, y2, area) &&
                    match::FindPicture(area.pixels, image, tolerance, similarity, found, workers_.get());
    return ReturnText(ok ? FoundText(area, found) : kNotFound, result);
  });
}

// ---- Binding and mouse ----

HRESULT DmSoft::BindWindow(long hwnd, BSTR display, BSTR mouse, BSTR keypad, long mode, long* result) {
  return Guarded([&] {
    const bool ok = binding_.Bind(AsWindow(hwnd), ToAnsi(display), ToAnsi(mouse), ToAnsi(keypad), mode);
    return ReturnNumber(ok ? 1 : 0, result);
  });
}

HRESULT DmSoft::UnBindWindow(long* result) {
  return Guarded([&] {
    binding_.Unbind();
    return ReturnNumber(1, result);
  });
}

HRESULT DmSoft::MoveTo(long x, long y, long* result) {
  return Guarded([&] { return ReturnNumber(binding_.MoveTo(x, y) ? 1 : 0, result); });
}

HRESULT DmSoft::LeftClick(long* result) {
  return Guarded([&] { return ReturnNumber(binding_.LeftClick() ? 1 : 0, result); });
}

HRESULT DmSoft::LeftDoubleClick(long* result) {
  return Guarded([&] { return ReturnNumber(binding_.LeftDoubleClick() ? 1 : 0, result); });
}

}  // namespace dm
