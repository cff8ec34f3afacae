// Test support: the test plugin server (tarvo_test_plugin.dll, ProgID "Tarvo.TestPlugin") as the
// program's Plugin object, for any Wine test that needs a plugin to call. Link
// `plugin_test_client`.
//
// The server offers every plugin method of plugin/methods.table (with every result a variant),
// records each call as it arrives and answers as the test scripted it: per method name a result,
// a delay, a failure and values for out arguments. Unscripted methods answer nothing (0 / "").
// The journal and the scripts are shared by every object of the server in the process.
//
//   AutomationPlugin plugin;                      // initialises COM on this thread
//   ASSERT_TRUE(test_plugin::CreateIntoPluginObject());
//   test_plugin::Control control;
//   ASSERT_TRUE(control.Open());
//   control.SetAnswer("FindStrE", "0|120|45");
//   control.SetAnswer("GetNetTime", "2024-05-01 08:30:00", 0);
//   ... code under test calls plugin.FindStrE(...), plugin.MoveTo(120, 45), plugin.LeftClick() ...
//   auto moves = control.CallsOf("MoveTo");       // arguments: moves[0].arguments[0].value.ToInt()
//   double gap = clicks[0].time_ms - moves[0].time_ms;
//
// Everything here runs on the thread whose apartment created the objects (the test's UI thread).
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "plugin/tests/test_plugin_ids.h"
#include "runtime/com.h"

namespace test_plugin {

// The server DLL's full path (as Wine sees the build folder, on drive Z:).
std::string ServerPath();

// Registers the server for the current user (HKCU\Software\Classes) by calling its
// DllRegisterServer, the DLL loaded by its full path. True when registered.
bool RegisterServer();

// Registers the server and makes `pluginObject` (created when it is null) hold a new object of it.
// COM must be initialised on the calling thread (an AutomationPlugin instance does that).
bool CreateIntoPluginObject();

struct RecordedArgument {
  VARTYPE type;       // as the call passed it: VT_I4, VT_BSTR, VT_BYREF | VT_VARIANT, ...
  rt::Variant value;  // its value (dereferenced)
};

struct RecordedCall {
  std::string method;  // member name (GBK)
  int flags;           // DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT, ...
  double time_ms;      // arrival, on the clock of NowMs()
  DWORD thread_id;     // thread on which the call ran
  bool overlapped;     // another call was still running when this one arrived
  std::vector<RecordedArgument> arguments;  // in call order
};

class Control {
 public:
  // Creates one object of the server (registering it first) and takes its control interface.
  bool Open();
  // Forgets every recorded call and scripted answer.
  void Reset();
  // From now on `method` answers `result` after `delay_ms` milliseconds, or fails with `failure`
  // (its out values are stored all the same, before it fails).
  void SetAnswer(const std::string& method, const rt::Variant& result, int delay_ms = 0,
                 HRESULT failure = S_OK);
  void SetAnswer(const std::string& method, const std::string& text, int delay_ms = 0);
  void SetAnswer(const std::string& method, double number, int delay_ms = 0);
  // From now on `method` stores `value` in its out argument at `position` (0 = first argument).
  void SetOut(const std::string& method, int position, const rt::Variant& value);
  std::vector<RecordedCall> Calls() const;
  std::vector<RecordedCall> CallsOf(const std::string& method) const;
  // The number of the server's objects alive now, the control's own object included.
  int LiveObjects() const;
  // The number of the server's objects created in this process so far, the control's own included.
  int CreatedObjects() const;

 private:
  Microsoft::WRL::ComPtr<ITestPluginControl> control_;
};

}  // namespace test_plugin
