/*
 * Client side of the test plugin server: it finds the built DLL, registers it through the DLL's
 * own DllRegisterServer, and creates server objects either as the program's plugin object by
 * ProgID or as a Control by class. Control wraps ITestPluginControl, and each of its methods does
 * nothing, or returns an empty list or -1, until Open has obtained that interface. Calls copies
 * the server's journal one call at a time through CallCount, GetCall and GetCallArgument, and
 * converts each wide member name to the runtime's ANSI text. CallsOf filters that copy by name.
 * COM must already be initialised on the calling thread.
 */
#include "plugin/tests/test_server_client.h"

#include <memory>

#include "plugin/automation_plugin.h"

namespace test_plugin {

// The built DLL's path is a Unix path; Wine sees it on drive Z:.
std::string ServerPath() {
  // For example, "/build/x.dll" becomes "Z:\build\x.dll".
  std::string path = TARVO_TEST_PLUGIN_DLL;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

namespace {

// Lets RegisterServer release its load reference on every return path.
struct ModuleDeleter {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};

Microsoft::WRL::ComPtr<ITestPluginControl> OpenControl() {
  Microsoft::WRL::ComPtr<ITestPluginControl> control;
  // Registering first lets CoCreateInstance find the class; if either step fails, `control` stays
  // null, and Open reports that.
  if (!RegisterServer()) return control;
  CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, kControlIid,
                   reinterpret_cast<void**>(control.GetAddressOf()));
  return control;
}

BSTR NewBstr(const std::string& text) {
  std::wstring wide;
  rt::AnsiToWide(text, wide);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Owns one BSTR; SysFreeString accepts null, so a default holder can serve as a GetCall out target
// and still be freed afterwards.
struct BstrHolder {
  BSTR text;
  explicit BstrHolder(const std::string& from) : text(NewBstr(from)) {}
  BstrHolder() : text(nullptr) {}
  ~BstrHolder() { SysFreeString(text); }
};

}  // namespace

bool RegisterServer() {
  std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleDeleter> module(
      LoadLibraryA(ServerPath().c_str()));
  if (!module) return false;
  using Entry = HRESULT(STDAPICALLTYPE*)();
  auto entry = reinterpret_cast<Entry>(
      reinterpret_cast<void*>(GetProcAddress(module.get(), "DllRegisterServer")));
  // The entry runs while `module` still holds the DLL, which is freed on return; the registry rows
  // it wrote remain.
  return entry != nullptr && SUCCEEDED(entry());
}

bool CreateIntoPluginObject() {
  if (!RegisterServer()) return false;
  // An existing pluginObject is reused and only gets a new object.
  if (!pluginObject) pluginObject = std::make_unique<rt::ObjectVariable>();
  return rt::CreateObjectByProgId(*pluginObject, kProgId);
}

bool Control::Open() {
  control_ = OpenControl();
  return control_ != nullptr;
}

void Control::Reset() {
  if (control_) control_->Reset();
}

void Control::SetAnswer(const std::string& method, const rt::Variant& result, int delay_ms,
                        HRESULT failure) {
  if (!control_) return;
  BstrHolder name(method);
  // Raw exposes the underlying VARIANT, which Script copies, so `result` need not outlive this
  // call.
  control_->Script(name.text, &result.Raw(), delay_ms, failure);
}

void Control::SetAnswer(const std::string& method, const std::string& text, int delay_ms) {
  SetAnswer(method, rt::Variant(text), delay_ms);
}

void Control::SetAnswer(const std::string& method, double number, int delay_ms) {
  SetAnswer(method, rt::Variant(number), delay_ms);
}

void Control::SetOut(const std::string& method, int position, const rt::Variant& value) {
  if (!control_) return;
  BstrHolder name(method);
  control_->ScriptOut(name.text, position, &value.Raw());
}

std::vector<RecordedCall> Control::Calls() const {
  std::vector<RecordedCall> calls;
  LONG count = 0;
  if (!control_ || FAILED(control_->CallCount(&count))) return calls;
  for (LONG index = 0; index < count; ++index) {
    BstrHolder name;
    LONG flags = 0, overlapped = 0, arguments = 0;
    double time_ms = 0;
    DWORD thread_id = 0;
    // Stopping at the first failure keeps the calls already read, for example if the journal
    // shrank after CallCount.
    if (FAILED(control_->GetCall(index, &name.text, &flags, &time_ms, &thread_id, &overlapped,
                                 &arguments))) {
      break;
    }
    RecordedCall call{rt::WideToAnsi(name.text, SysStringLen(name.text)),
                      static_cast<int>(flags),
                      time_ms,
                      thread_id,
                      overlapped != 0,
                      {}};
    for (LONG position = 0; position < arguments; ++position) {
      RecordedArgument argument{VT_EMPTY, rt::Variant()};
      // The result is ignored; on failure the argument keeps the VT_EMPTY type it started with.
      control_->GetCallArgument(index, position, &argument.type, argument.value.Get());
      call.arguments.push_back(std::move(argument));
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

std::vector<RecordedCall> Control::CallsOf(const std::string& method) const {
  // Member names must match exactly, after conversion to ANSI text.
  std::vector<RecordedCall> calls = Calls();
  std::vector<RecordedCall> matching;
  for (RecordedCall& call : calls) {
    if (call.method == method) matching.push_back(std::move(call));
  }
  return matching;
}

int Control::LiveObjects() const {
  // -1 marks "no control"; an open control counts its own object, so a real answer is at least 1.
  LONG count = -1;
  if (control_) control_->LiveObjects(&count);
  return static_cast<int>(count);
}

int Control::CreatedObjects() const {
  LONG count = -1;
  if (control_) control_->CreatedObjects(&count);
  return static_cast<int>(count);
}

}  // namespace test_plugin
