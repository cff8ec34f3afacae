// dm.dll as an in-process COM server: its entry points, class factory and per-user registration.
#include <windows.h>
#include <objbase.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "components/plugin/dmsoft.h"

namespace dm {

// {8C15F0B0-28BC-4C64-B322-27B6898DD64D}
const CLSID kClsidDmSoft = {0x8C15F0B0, 0x28BC, 0x4C64, {0xB3, 0x22, 0x27, 0xB6, 0x89, 0x8D, 0xD6, 0x4D}};
// {1D9422EF-623A-4019-A5AF-763599C4F3E8}
const IID kIidIdmsoft = {0x1D9422EF, 0x623A, 0x4019, {0xA5, 0xAF, 0x76, 0x35, 0x99, 0xC4, 0xF3, 0xE8}};
// {073393B6-A24B-48FB-8CAD-F78FF06B228C}
const GUID kLibidDmSoft = {0x073393B6, 0xA24B, 0x48FB, {0x8C, 0xAD, 0xF7, 0x8F, 0xF0, 0x6B, 0x22, 0x8C}};

namespace {

HMODULE module = nullptr;
wchar_t modulePath[MAX_PATH] = {};
LONG moduleLocks = 0;

constexpr char kClsidText[] = "{8C15F0B0-28BC-4C64-B322-27B6898DD64D}";
constexpr char kIidText[] = "{1D9422EF-623A-4019-A5AF-763599C4F3E8}";
constexpr char kLibidText[] = "{073393B6-A24B-48FB-8CAD-F78FF06B228C}";
constexpr char kDispatchProxyText[] = "{00020424-0000-0000-C000-000000000046}";  // automation marshaller
// The key of the type library's file under its version: locale 0, then the platform of the
// library's system kind, as widl built it for this build.
#ifdef _WIN64
constexpr char kTypeLibFileKey[] = "\\0\\win64";
#else
constexpr char kTypeLibFileKey[] = "\\0\\win32";
#endif

class ClassFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is a static object: its references only keep the module.
  ULONG STDMETHODCALLTYPE AddRef() override {
    LockModule();
    return 2;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    UnlockModule();
    return 1;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return DmSoft::Create(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    lock ? LockModule() : UnlockModule();
    return S_OK;
  }
};

ClassFactory factory;

// The module's path in the ANSI code page, for the registry.
std::string ModulePathAnsi() {
  char path[MAX_PATH * 2];
  const int size = WideCharToMultiByte(CP_ACP, 0, modulePath, -1, path, sizeof path, nullptr, nullptr);
  return size > 0 ? std::string(path) : std::string();
}

struct Row {
  std::string key;    // under HKCU\Software\Classes
  const char* name;   // value name, nullptr for the default value
  std::string value;
};

std::vector<Row> RegistrationRows() {
  const std::string path = ModulePathAnsi();
  const std::string folder = path.substr(0, path.find_last_of('\\'));
  const std::string clsid = std::string("CLSID\\") + kClsidText;
  const std::string typelib = std::string("TypeLib\\") + kLibidText + "\\1.0";
  const std::string iface = std::string("Interface\\") + kIidText;
  return {
      {kProgId, nullptr, kProgId},
      {std::string(kProgId) + "\\CLSID", nullptr, kClsidText},
      {clsid, nullptr, kProgId},
      {clsid + "\\ProgID", nullptr, kProgId},
      {clsid + "\\InprocServer32", nullptr, path},
      {clsid + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {clsid + "\\TypeLib", nullptr, kLibidText},
      {clsid + "\\Version", nullptr, "1.0"},
      {typelib, nullptr, "DmSoftLib"},
      {typelib + kTypeLibFileKey, nullptr, path},
      {typelib + "\\FLAGS", nullptr, "0"},
      {typelib + "\\HELPDIR", nullptr, folder},
      {iface, nullptr, "Idmsoft"},
      {iface + "\\ProxyStubClsid32", nullptr, kDispatchProxyText},
      {iface + "\\TypeLib", nullptr, kLibidText},
      {iface + "\\TypeLib", "Version", "1.0"},
  };
}

// The keys that DllUnregisterServer removes, each with everything under it.
std::vector<std::string> RegistrationTrees() {
  return {kProgId, std::string("CLSID\\") + kClsidText, std::string("TypeLib\\") + kLibidText,
          std::string("Interface\\") + kIidText};
}

// Per-user classes, and the machine's classes for systems whose class lookup ignores the user's
// (Wine reads only HKLM\Software\Classes).
struct ClassesRoot {
  HKEY root;
  const char* path;
};
const ClassesRoot kUserClasses = {HKEY_CURRENT_USER, "Software\\Classes\\"};
const ClassesRoot kMachineClasses = {HKEY_LOCAL_MACHINE, "Software\\Classes\\"};

bool WriteRow(const ClassesRoot& classes, const Row& row) {
  HKEY key = nullptr;
  const std::string path = classes.path + row.key;
  if (RegCreateKeyExA(classes.root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const LONG status = RegSetValueExA(key, row.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(row.value.c_str()),
                                     static_cast<DWORD>(row.value.size() + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool WriteRows(const ClassesRoot& classes) {
  for (const Row& row : RegistrationRows()) {
    if (!WriteRow(classes, row)) return false;
  }
  return true;
}

// The server path that a classes key names for our class ("" when none).
std::string RegisteredServer(HKEY root, const std::string& prefix) {
  char value[MAX_PATH * 2] = {};
  DWORD size = sizeof value;
  const std::string key = prefix + "CLSID\\" + kClsidText + "\\InprocServer32";
  if (RegGetValueA(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return "";
  return value;
}

LONG DeleteTrees(const ClassesRoot& classes) {
  LONG result = ERROR_SUCCESS;
  for (const std::string& tree : RegistrationTrees()) {
    const std::string path = classes.path + tree;
    const LONG status = RegDeleteTreeA(classes.root, path.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) result = status;
  }
  return result;
}

}  // namespace

void LockModule() { InterlockedIncrement(&moduleLocks); }
void UnlockModule() { InterlockedDecrement(&moduleLocks); }
const wchar_t* ModulePath() { return modulePath; }
HMODULE ModuleHandle() { return module; }

}  // namespace dm

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    dm::module = instance;
    DisableThreadLibraryCalls(instance);
    const DWORD length = GetModuleFileNameW(instance, dm::modulePath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return FALSE;
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid != dm::kClsidDmSoft) return CLASS_E_CLASSNOTAVAILABLE;
  return dm::factory.QueryInterface(iid, object);
}

STDAPI DllCanUnloadNow() { return dm::moduleLocks == 0 ? S_OK : S_FALSE; }

// Registers the plugin for the current user (HKCU\Software\Classes); no administrator rights.
// Where the system's class lookup does not see the user's classes (Wine), the same rows go to the
// machine's classes as well, so that "dm.dmsoft" can be created there too.
STDAPI DllRegisterServer() {
  try {
    if (!dm::WriteRows(dm::kUserClasses)) return SELFREG_E_CLASS;
    if (dm::RegisteredServer(HKEY_CLASSES_ROOT, "") != dm::ModulePathAnsi() && !dm::WriteRows(dm::kMachineClasses)) {
      return SELFREG_E_CLASS;
    }
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Removes the user's registration, and the machine's when it names this file (what
// DllRegisterServer wrote there).
STDAPI DllUnregisterServer() {
  try {
    HRESULT result = dm::DeleteTrees(dm::kUserClasses) == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
    if (dm::RegisteredServer(HKEY_LOCAL_MACHINE, dm::kMachineClasses.path) == dm::ModulePathAnsi() &&
        dm::DeleteTrees(dm::kMachineClasses) != ERROR_SUCCESS) {
      result = SELFREG_E_CLASS;
    }
    return result;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // extern "C"
