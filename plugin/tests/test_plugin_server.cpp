// The test plugin server: an in-process COM server whose one class offers every plugin method
// (generated from the method table) through an IDispatch that comes from its own embedded type
// library. Every call is recorded as it arrives (member name, each argument's variant type and
// value, time, thread); answers are scripted per member name through ITestPluginControl. The
// journal and the scripts belong to the DLL, so every object of the class shares them.
#include <windows.h>

#include <ole2.h>
#include <oleauto.h>
#include <olectl.h>
#include <wrl/client.h>

#include <atomic>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "plugin/tests/test_plugin_ids.h"

using Microsoft::WRL::ComPtr;

namespace {

// The dual interface of the type library, in its vtable order.
struct ITestPlugin : IDispatch {
#include "test_plugin_interface.inc"
  virtual HRESULT STDMETHODCALLTYPE get_Counter(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Limit(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE putref_Slot(VARIANT value) = 0;
  virtual HRESULT STDMETHODCALLTYPE Exchange(BSTR* text, LONG* number, VARIANT* value,
                                             VARIANT* result) = 0;
};

HMODULE g_module = nullptr;
std::atomic<LONG> g_live_objects{0};
std::atomic<LONG> g_created_objects{0};

// Runs a COM method's body: no exception leaves a COM method.
template <typename Body>
HRESULT NoThrow(Body body) {
  try {
    return body();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// The source of VariantCopy, which only reads it.
VARIANT* Source(const VARIANT& value) { return const_cast<VARIANT*>(&value); }

// A VARIANT that clears itself; made from another, it holds a dereferenced copy.
struct OwnedVariant {
  VARIANT value;
  OwnedVariant() { VariantInit(&value); }
  explicit OwnedVariant(const VARIANT& from) : OwnedVariant() {
    VariantCopyInd(&value, Source(from));
  }
  OwnedVariant(const OwnedVariant& other) : OwnedVariant() {
    VariantCopy(&value, Source(other.value));
  }
  OwnedVariant& operator=(const OwnedVariant& other) {
    if (this != &other) VariantCopy(&value, Source(other.value));
    return *this;
  }
  ~OwnedVariant() { VariantClear(&value); }
};

struct ScriptedAnswer {
  OwnedVariant result;
  std::map<LONG, OwnedVariant> outs;
  LONG delay_ms = 0;
  HRESULT failure = S_OK;
};

struct RecordedArgument {
  VARTYPE type;
  OwnedVariant value;
};

struct RecordedCall {
  std::wstring method;
  LONG flags;
  double time_ms;
  DWORD thread_id;
  bool overlapped;
  std::vector<RecordedArgument> arguments;
};

// What every object of the class shares: scripts and recorded calls.
class Journal {
 public:
  // Records a call as it arrives and gives its script; `overlapped` when another call is running.
  ScriptedAnswer Arrive(std::wstring method, WORD flags, const DISPPARAMS* params) {
    RecordedCall call{std::move(method),   flags, test_plugin::NowMs(), GetCurrentThreadId(),
                      running_.load() > 0, {}};
    if (params != nullptr) {
      for (UINT i = params->cArgs; i-- > 0;) {  // DISPPARAMS holds the arguments last to first
        call.arguments.push_back({params->rgvarg[i].vt, OwnedVariant(params->rgvarg[i])});
      }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ScriptedAnswer script = scripts_[call.method];
    calls_.push_back(std::move(call));
    ++running_;  // Leave() follows once the call has run
    return script;
  }
  void Leave() { --running_; }
  ScriptedAnswer ScriptOf(const std::wstring& method) {
    std::lock_guard<std::mutex> lock(mutex_);
    return scripts_[method];
  }
  void SetScript(const std::wstring& method, const VARIANT* result, LONG delay_ms,
                 HRESULT failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    ScriptedAnswer& script = scripts_[method];
    script.result = result ? OwnedVariant(*result) : OwnedVariant();
    script.delay_ms = delay_ms;
    script.failure = failure;
  }
  void SetOut(const std::wstring& method, LONG position, const VARIANT* value) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[method].outs[position] = value ? OwnedVariant(*value) : OwnedVariant();
  }
  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_.clear();
    calls_.clear();
  }
  LONG CallCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<LONG>(calls_.size());
  }
  bool CopyCall(LONG index, RecordedCall& call) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index < 0 || static_cast<size_t>(index) >= calls_.size()) return false;
    call = calls_[index];
    return true;
  }

 private:
  std::mutex mutex_;
  std::map<std::wstring, ScriptedAnswer> scripts_;
  std::vector<RecordedCall> calls_;
  std::atomic<int> running_{0};
};

Journal& TheJournal() {
  static Journal journal;
  return journal;
}

struct OutSlot {
  LONG position;
  VARIANT* value;
};

class TestPlugin final : public ITestPlugin, public ITestPluginControl {
 public:
  static HRESULT Create(REFIID iid, void** object) {
    // The new object's own reference goes to the pointer as it is (mingw's ComPtr::Attach would
    // add one more, and the object would never go).
    ComPtr<TestPlugin> plugin;
    *plugin.GetAddressOf() = new (std::nothrow) TestPlugin();
    if (!plugin) return E_OUTOFMEMORY;
    const HRESULT hr = plugin->LoadTypeInformation();
    if (FAILED(hr)) return hr;
    return plugin->QueryInterface(iid, object);
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == test_plugin::kPluginIid) {
      *object = static_cast<ITestPlugin*>(this);
    } else if (iid == test_plugin::kControlIid) {
      *object = static_cast<ITestPluginControl*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: the type information of the dual interface's dispatch part; calls go through the
  // type library to the methods below.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return dispatch_info_.CopyTo(info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    return dispatch_info_->GetIDsOfNames(names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument_error) override {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return NoThrow([&] {
      BSTR name = nullptr;
      std::wstring method = L"?";
      if (SUCCEEDED(interface_info_->GetDocumentation(id, &name, nullptr, nullptr, nullptr)) &&
          name) {
        method.assign(name, SysStringLen(name));
      }
      SysFreeString(name);
      const ScriptedAnswer script = TheJournal().Arrive(method, flags, params);
      if (script.delay_ms > 0) Sleep(script.delay_ms);
      const HRESULT hr = interface_info_->Invoke(static_cast<ITestPlugin*>(this), id, flags, params,
                                                 result, exception, argument_error);
      TheJournal().Leave();
      return hr;
    });
  }

  // The plugin's methods.
#include "test_plugin_methods.inc"

  HRESULT STDMETHODCALLTYPE get_Counter(VARIANT* value) override {
    return Answer(L"Counter", {}, value);
  }
  HRESULT STDMETHODCALLTYPE put_Limit(LONG) override { return Answer(L"Limit", {}, nullptr); }
  HRESULT STDMETHODCALLTYPE putref_Slot(VARIANT) override { return Answer(L"Slot", {}, nullptr); }
  // Appends "!" to the text and adds one to the number, both through their references.
  HRESULT STDMETHODCALLTYPE Exchange(BSTR* text, LONG* number, VARIANT* value,
                                     VARIANT* result) override {
    if (text == nullptr || number == nullptr) return E_POINTER;
    std::wstring changed(*text ? *text : L"", *text ? SysStringLen(*text) : 0);
    changed += L"!";
    SysFreeString(*text);
    *text = SysAllocStringLen(changed.data(), static_cast<UINT>(changed.size()));
    ++*number;
    return Answer(L"Exchange", {{2, value}}, result);
  }

  // ITestPluginControl
  HRESULT STDMETHODCALLTYPE Reset() override {
    TheJournal().Reset();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Script(BSTR method, const VARIANT* result, LONG delay_ms,
                                   HRESULT failure) override {
    return NoThrow([&] {
      TheJournal().SetScript(Text(method), result, delay_ms, failure);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE ScriptOut(BSTR method, LONG position, const VARIANT* value) override {
    return NoThrow([&] {
      TheJournal().SetOut(Text(method), position, value);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE CallCount(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = TheJournal().CallCount();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCall(LONG index, BSTR* method, LONG* flags, double* time_ms,
                                    DWORD* thread_id, LONG* overlapped, LONG* count) override {
    RecordedCall call;
    if (NoThrow([&] { return TheJournal().CopyCall(index, call) ? S_OK : E_INVALIDARG; }) != S_OK) {
      return E_INVALIDARG;
    }
    if (method)
      *method = SysAllocStringLen(call.method.data(), static_cast<UINT>(call.method.size()));
    if (flags) *flags = call.flags;
    if (time_ms) *time_ms = call.time_ms;
    if (thread_id) *thread_id = call.thread_id;
    if (overlapped) *overlapped = call.overlapped ? 1 : 0;
    if (count) *count = static_cast<LONG>(call.arguments.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCallArgument(LONG index, LONG position, VARTYPE* type,
                                            VARIANT* value) override {
    RecordedCall call;
    if (NoThrow([&] { return TheJournal().CopyCall(index, call) ? S_OK : E_INVALIDARG; }) != S_OK) {
      return E_INVALIDARG;
    }
    if (position < 0 || static_cast<size_t>(position) >= call.arguments.size()) return E_INVALIDARG;
    if (type) *type = call.arguments[position].type;
    return value ? VariantCopy(value, Source(call.arguments[position].value.value)) : S_OK;
  }
  HRESULT STDMETHODCALLTYPE LiveObjects(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = g_live_objects;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreatedObjects(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = g_created_objects;
    return S_OK;
  }

 private:
  TestPlugin() {
    ++g_live_objects;
    ++g_created_objects;
  }
  ~TestPlugin() { --g_live_objects; }

  static std::wstring Text(BSTR text) {
    return std::wstring(text ? text : L"", SysStringLen(text));
  }

  HRESULT LoadTypeInformation() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(g_module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return E_FAIL;
    ComPtr<ITypeLib> library;
    HRESULT hr = LoadTypeLibEx(path, REGKIND_NONE, library.GetAddressOf());
    if (FAILED(hr)) return hr;
    hr = library->GetTypeInfoOfGuid(test_plugin::kPluginIid, dispatch_info_.GetAddressOf());
    if (FAILED(hr)) return hr;
    // The vtable part of the dual interface, through which calls reach the methods.
    HREFTYPE vtable_part = 0;
    hr = dispatch_info_->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtable_part);
    if (FAILED(hr)) return hr;
    return dispatch_info_->GetRefTypeInfo(vtable_part, interface_info_.GetAddressOf());
  }

  // Stores the scripted out values and result of `method`; returns its scripted failure (after
  // the out values are stored, so that a client that copies them back on failure is caught).
  static HRESULT Answer(const wchar_t* method, std::initializer_list<OutSlot> outs,
                        VARIANT* result) {
    return NoThrow([&] {
      const ScriptedAnswer script = TheJournal().ScriptOf(method);
      for (const OutSlot& out : outs) {
        auto found = script.outs.find(out.position);
        if (found == script.outs.end() || out.value == nullptr) continue;
        VariantClear(out.value);
        VariantCopy(out.value, Source(found->second.value));
      }
      if (result != nullptr) VariantCopy(result, Source(script.result.value));
      return script.failure;
    });
  }

  std::atomic<ULONG> references_{1};
  ComPtr<ITypeInfo> dispatch_info_;
  ComPtr<ITypeInfo> interface_info_;
};

class ClassFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // static object
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return TestPlugin::Create(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

ClassFactory g_factory;

// The registration: one row per value, below a classes root; a null value stands for the DLL's own
// path.
struct RegistryRow {
  std::wstring key;
  const wchar_t* name;
  const wchar_t* value;
};

std::vector<RegistryRow> RegistrationRows() {
  const std::wstring prog_key = test_plugin::kProgIdWide;
  const std::wstring class_key = std::wstring(L"CLSID\\") + test_plugin::kClsidText;
  return {
      {prog_key, nullptr, L"Tarvo test plugin"},
      {prog_key + L"\\CLSID", nullptr, test_plugin::kClsidText},
      {class_key, nullptr, L"Tarvo test plugin"},
      {class_key + L"\\InprocServer32", nullptr, nullptr},
      {class_key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {class_key + L"\\ProgID", nullptr, test_plugin::kProgIdWide},
  };
}

bool WriteRows(HKEY root, const wchar_t* path) {
  for (const RegistryRow& row : RegistrationRows()) {
    const wchar_t* value = row.value ? row.value : path;
    const DWORD bytes = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
    if (RegSetKeyValueW(root, row.key.c_str(), row.name, REG_SZ, value, bytes) != ERROR_SUCCESS) {
      return false;
    }
  }
  return true;
}

bool ClassesRootSeesProgId() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, test_plugin::kProgIdWide, 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid != test_plugin::kClsid) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, object);
}

// The journal lives as long as the process: the DLL stays loaded.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }

// Registers per user (HKCU\Software\Classes). Where the classes root does not show the user's
// classes (Wine 8 reads only the machine's), the same rows go to the classes root as well.
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  return NoThrow([] {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(g_module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return SELFREG_E_CLASS;
    HKEY user_classes = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &user_classes, nullptr) != ERROR_SUCCESS) {
      return SELFREG_E_CLASS;
    }
    const bool written = WriteRows(user_classes, path);
    RegCloseKey(user_classes);
    if (!written) return SELFREG_E_CLASS;
    if (!ClassesRootSeesProgId() && !WriteRows(HKEY_CLASSES_ROOT, path)) return SELFREG_E_CLASS;
    return S_OK;
  });
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  return NoThrow([] {
    const std::wstring class_key = std::wstring(L"CLSID\\") + test_plugin::kClsidText;
    for (const wchar_t* root : {L"Software\\Classes\\", L""}) {
      HKEY base = *root ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT;
      RegDeleteTreeW(base, (std::wstring(root) + test_plugin::kProgIdWide).c_str());
      RegDeleteTreeW(base, (std::wstring(root) + class_key).c_str());
    }
    return S_OK;
  });
}
