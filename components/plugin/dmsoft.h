// The plugin's COM object, "dm.dmsoft": a dual interface whose IDispatch half is served from the
// type library embedded in dm.dll (dm.idl declares the same methods in the same order).
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <array>
#include <memory>
#include <string>

#include "components/plugin/binding.h"
#include "components/plugin/match/dictionary.h"
#include "components/plugin/match/parallel.h"
#include "components/plugin/net_time.h"

namespace dm {

extern const CLSID kClsidDmSoft;
extern const IID kIidIdmsoft;
extern const GUID kLibidDmSoft;

constexpr char kProgId[] = "dm.dmsoft";
constexpr char kVersion[] = "3.1233";

struct Idmsoft : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE Ver(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDir(long type, BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPath(BSTR path, long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPicPwd(BSTR password, long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDictPwd(BSTR password, long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetWindowState(long hwnd, long state, long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetScreenWidth(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetWindowSize(long hwnd, long width, long height, long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNetTime(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDict(long index, BSTR file, long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE BindWindow(long hwnd, BSTR display, BSTR mouse, BSTR keypad, long mode,
                                               long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindStrE(long x1, long y1, long x2, long y2, BSTR text, BSTR colour,
                                             double similarity, BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindPicE(long x1, long y1, long x2, long y2, BSTR picture, BSTR delta,
                                             double similarity, long direction, BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveTo(long x, long y, long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE LeftClick(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE LeftDoubleClick(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnBindWindow(long* result) = 0;
};

// The number of dictionaries that SetDict can hold (indexes 0 to kDictionaries - 1).
constexpr int kDictionaries = 10;

class DmSoft final : public Idmsoft {
 public:
  // Creates an object with one reference, or returns the failure (no type library).
  static HRESULT Create(REFIID iid, void** object);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch, from the type library
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override;
  // Idmsoft
  HRESULT STDMETHODCALLTYPE Ver(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE GetDir(long type, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE SetPath(BSTR path, long* result) override;
  HRESULT STDMETHODCALLTYPE SetPicPwd(BSTR password, long* result) override;
  HRESULT STDMETHODCALLTYPE SetDictPwd(BSTR password, long* result) override;
  HRESULT STDMETHODCALLTYPE SetWindowState(long hwnd, long state, long* result) override;
  HRESULT STDMETHODCALLTYPE GetScreenWidth(long* result) override;
  HRESULT STDMETHODCALLTYPE SetWindowSize(long hwnd, long width, long height, long* result) override;
  HRESULT STDMETHODCALLTYPE GetNetTime(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE SetDict(long index, BSTR file, long* result) override;
  HRESULT STDMETHODCALLTYPE BindWindow(long hwnd, BSTR display, BSTR mouse, BSTR keypad, long mode,
                                       long* result) override;
  HRESULT STDMETHODCALLTYPE FindStrE(long x1, long y1, long x2, long y2, BSTR text, BSTR colour, double similarity,
                                     BSTR* result) override;
  HRESULT STDMETHODCALLTYPE FindPicE(long x1, long y1, long x2, long y2, BSTR picture, BSTR delta,
                                     double similarity, long direction, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE MoveTo(long x, long y, long* result) override;
  HRESULT STDMETHODCALLTYPE LeftClick(long* result) override;
  HRESULT STDMETHODCALLTYPE LeftDoubleClick(long* result) override;
  HRESULT STDMETHODCALLTYPE UnBindWindow(long* result) override;

  DmSoft(const DmSoft&) = delete;
  DmSoft& operator=(const DmSoft&) = delete;

 private:
  explicit DmSoft(ITypeInfo* typeInfo);
  ~DmSoft();

  std::string Resolve(const std::string& name) const;

  LONG references_ = 1;
  Microsoft::WRL::ComPtr<ITypeInfo> typeInfo_;
  std::string basePath_;  // SetPath; empty: the current directory
  std::string picturePassword_;
  std::string dictionaryPassword_;
  std::array<match::Dictionary, kDictionaries> dictionaries_;
  int currentDictionary_ = 0;
  Binding binding_;
  NetTime netTime_;
  // Threads kept for the finds' large searches; ended before the module may unload.
  std::unique_ptr<match::Workers> workers_ = std::make_unique<match::Workers>();
};

// Module reference count, for DllCanUnloadNow (objects alive and server locks).
void LockModule();
void UnlockModule();
// The full path of dm.dll.
const wchar_t* ModulePath();
HMODULE ModuleHandle();

}  // namespace dm
