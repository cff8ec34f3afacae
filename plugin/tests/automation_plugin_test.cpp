// AutomationPlugin against the test plugin server: real registration, real COM objects, real
// late-bound calls through the server's type library.
#include "plugin/automation_plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "plugin/method_table.h"
#include "plugin/tests/test_server_client.h"

using plugin_table::ArgKind;
using plugin_table::kMethodCount;
using plugin_table::kMethods;
using plugin_table::MethodInfo;
using plugin_table::ResultKind;

// Built in files that include <windows.h> before and after the class.
int CallMacroNamedMethodsWindowsFirst(AutomationPlugin& plugin);
int CallMacroNamedMethodsPluginFirst(AutomationPlugin& plugin);

namespace {

// Sample arguments for the call of method `index`: distinct per method and position; out
// variables hold a known value before the call.
class SampleArguments {
 public:
  explicit SampleArguments(int index) : index_(index), texts_(12), outs_(12) {}
  int Int(int position) { return index_ * 100 + position; }
  double Double(int position) { return index_ + position / 8.0; }
  float Float(int position) { return position + 0.5f; }
  const std::string& Text(int position) {
    texts_[position] = "文字" + std::to_string(index_) + "_" + std::to_string(position);
    return texts_[position];
  }
  rt::Variant& Out(int position) {
    outs_[position].SetInt(InitialOut(position));
    return outs_[position];
  }
  static int InitialOut(int position) { return -1 - position; }
  const rt::Variant& out(int position) const { return outs_[position]; }

 private:
  int index_;
  std::vector<std::string> texts_;
  std::vector<rt::Variant> outs_;
};

// What a method gave back, by its result kind.
struct CallOutcome {
  CallOutcome(int value) : kind(ResultKind::Int), int_value(value) {}
  CallOutcome(double value) : kind(ResultKind::Double), double_value(value) {}
  CallOutcome(float value) : kind(ResultKind::Float), float_value(value) {}
  CallOutcome(std::string value) : kind(ResultKind::Text), text(std::move(value)) {}
  ResultKind kind;
  int int_value = 0;
  double double_value = 0;
  float float_value = 0;
  std::string text;
};

struct MethodCall {
  const char* name;
  CallOutcome (*call)(AutomationPlugin& p, SampleArguments& s);
};

// One entry per method, in table order: calls it with the sample arguments.
const MethodCall kCalls[] = {
#include "automation_plugin_calls.inc"
};

std::wstring Wide(const rt::Variant& value) {
  const VARIANT& raw = value.Raw();
  if (raw.vt != VT_BSTR) return L"<not a text>";
  return std::wstring(raw.bstrVal, SysStringLen(raw.bstrVal));
}

class AutomationPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 936u);
    ASSERT_TRUE(test_plugin::CreateIntoPluginObject());
    ASSERT_TRUE(control_.Open());
    control_.Reset();
  }
  void TearDown() override { pluginObject.reset(); }

  // The one call the server saw since the last Reset.
  test_plugin::RecordedCall OnlyCall() {
    std::vector<test_plugin::RecordedCall> calls = control_.Calls();
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? test_plugin::RecordedCall{} : calls[0];
  }

  AutomationPlugin plugin_;  // first: initialises COM for everything below
  test_plugin::Control control_;
};

TEST_F(AutomationPluginTest, EveryMethodPassesItsArgumentsAndConvertsItsResult) {
  ASSERT_EQ(sizeof(kCalls) / sizeof(kCalls[0]), kMethodCount);
  for (size_t index = 0; index < kMethodCount; ++index) {
    const MethodInfo& method = kMethods[index];
    SCOPED_TRACE(method.name);
    ASSERT_STREQ(kCalls[index].name, method.name);
    control_.Reset();
    switch (method.result) {
      case ResultKind::Int:
        control_.SetAnswer(method.name, index + 0.75);
        break;
      case ResultKind::Text:
        control_.SetAnswer(method.name, "结果" + std::string(method.name));
        break;
      case ResultKind::Float:
      case ResultKind::Double:
        control_.SetAnswer(method.name, 0.1);
        break;
    }
    for (int position = 0; position < method.argument_count; ++position) {
      if (method.arguments[position] == ArgKind::Out) {
        control_.SetOut(method.name, position, rt::Variant(1000 + position));
      }
    }

    SampleArguments samples(static_cast<int>(index));
    const CallOutcome outcome = kCalls[index].call(plugin_, samples);

    ASSERT_EQ(outcome.kind, method.result);
    switch (method.result) {
      case ResultKind::Int:
        EXPECT_EQ(outcome.int_value, static_cast<int>(index));
        break;
      case ResultKind::Text:
        EXPECT_EQ(outcome.text, "结果" + std::string(method.name));
        break;
      case ResultKind::Float:
        EXPECT_EQ(outcome.float_value, 0.1f);
        break;
      case ResultKind::Double:
        EXPECT_EQ(outcome.double_value, 0.1);
        break;
    }

    const test_plugin::RecordedCall call = OnlyCall();
    EXPECT_EQ(call.method, method.name);
    EXPECT_EQ(call.flags, DISPATCH_METHOD);
    ASSERT_EQ(call.arguments.size(), static_cast<size_t>(method.argument_count));
    SampleArguments expected(static_cast<int>(index));
    for (int position = 0; position < method.argument_count; ++position) {
      SCOPED_TRACE(position);
      const test_plugin::RecordedArgument& argument = call.arguments[position];
      switch (method.arguments[position]) {
        case ArgKind::Int:
          EXPECT_EQ(argument.type, VT_I4);
          EXPECT_EQ(argument.value.Raw().lVal, expected.Int(position));
          break;
        case ArgKind::Double:
          EXPECT_EQ(argument.type, VT_R8);
          EXPECT_EQ(argument.value.Raw().dblVal, expected.Double(position));
          break;
        case ArgKind::Float:
          EXPECT_EQ(argument.type, VT_R4);
          EXPECT_EQ(argument.value.Raw().fltVal, expected.Float(position));
          break;
        case ArgKind::Text:
          EXPECT_EQ(argument.type, VT_BSTR);
          EXPECT_EQ(argument.value.ToText(), expected.Text(position));
          break;
        case ArgKind::Out:
          EXPECT_EQ(argument.type, VT_BYREF | VT_VARIANT);
          EXPECT_EQ(argument.value.Type(), VT_I4);
          EXPECT_EQ(argument.value.Raw().lVal, SampleArguments::InitialOut(position));
          EXPECT_EQ(samples.out(position).Type(), VT_I4);
          EXPECT_EQ(samples.out(position).ToInt(), 1000 + position);
          break;
      }
    }
  }
}

TEST_F(AutomationPluginTest, IntResultIsTruncatedToItsLow32Bits) {
  const struct {
    rt::Variant answer;
    int expected;
  } cases[] = {
      {rt::Variant(2.9), 2},
      {rt::Variant(-2.9), -2},
      {rt::Variant(1.5), 1},
      {rt::Variant(2147483648.0), -2147483647 - 1},
      {rt::Variant(std::numeric_limits<double>::quiet_NaN()), 0},
      {rt::Variant(std::numeric_limits<double>::infinity()), 0},
      {rt::Variant(1e300), 0},
      {rt::Variant(std::string("41")), 41},
      {rt::Variant(std::string("不是数")), 0},  // cannot be coerced
      {rt::Variant(), 0},                       // the method returns nothing
  };
  for (const auto& c : cases) {
    control_.SetAnswer("MoveTo", c.answer);
    EXPECT_EQ(plugin_.MoveTo(1, 2), c.expected) << c.answer.ToText();
  }
}

TEST_F(AutomationPluginTest, FloatAndDoubleResults) {
  control_.SetAnswer("ReadFloat", 0.1);
  control_.SetAnswer("ReadDouble", 0.1);
  const float single = plugin_.ReadFloat(0, "addr");
  EXPECT_EQ(single, 0.1f);
  EXPECT_NE(static_cast<double>(single), 0.1);
  EXPECT_EQ(plugin_.ReadDouble(0, "addr"), 0.1);
}

TEST_F(AutomationPluginTest, EmptyPluginObjectGivesNothingAndLeavesOutVariables) {
  for (int missing = 0; missing < 2; ++missing) {
    if (missing) {
      pluginObject.reset();
    } else {
      rt::ClearObjectVariable(*pluginObject);
    }
    for (size_t index = 0; index < kMethodCount; ++index) {
      SCOPED_TRACE(kMethods[index].name);
      SampleArguments samples(static_cast<int>(index));
      const CallOutcome outcome = kCalls[index].call(plugin_, samples);
      EXPECT_EQ(outcome.int_value, 0);
      EXPECT_EQ(outcome.float_value, 0.0f);
      EXPECT_EQ(outcome.double_value, 0.0);
      EXPECT_EQ(outcome.text, "");
      for (int position = 0; position < kMethods[index].argument_count; ++position) {
        if (kMethods[index].arguments[position] != ArgKind::Out) continue;
        EXPECT_EQ(samples.out(position).ToInt(), SampleArguments::InitialOut(position));
      }
    }
  }
  EXPECT_TRUE(control_.Calls().empty());
}

// An object without IDispatch.
class PlainObject final : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ULONG references_ = 1;
};

TEST_F(AutomationPluginTest, FailedCallsGiveNothingAndLeaveOutVariables) {
  const rt::ObjectVariable& object = *pluginObject;
  const std::string not_a_number = "abc";
  EXPECT_EQ(rt::InvokeNumberMethod(object, "NoSuchMethod", {1}), 0);
  EXPECT_EQ(rt::InvokeTextMethod(object, "NoSuchMethod"), "");
  EXPECT_EQ(rt::InvokeNumberMethod(object, "MoveTo", {1, 2, 3}), 0);          // too many
  EXPECT_EQ(rt::InvokeNumberMethod(object, "MoveTo", {not_a_number, 2}), 0);  // not convertible
  EXPECT_EQ(rt::InvokeNumberMethod(object, "", {}), 0);
  // Only the call with the text for an int reached the server, which refused it.
  ASSERT_EQ(control_.Calls().size(), 1u);
  EXPECT_EQ(control_.Calls()[0].method, "MoveTo");
  control_.Reset();

  // The invocation fails after the plugin stored its out values: they do not come back.
  control_.SetAnswer("GetCursorPos", rt::Variant(1), 0, E_FAIL);
  control_.SetOut("GetCursorPos", 0, rt::Variant(50));
  control_.SetOut("GetCursorPos", 1, rt::Variant(60));
  rt::Variant x(7), y(std::string("八"));
  EXPECT_EQ(plugin_.GetCursorPos(x, y), 0);
  EXPECT_EQ(x.ToInt(), 7);
  EXPECT_EQ(y.ToText(), "八");
  control_.SetAnswer("Ver", rt::Variant(std::string("3.1233")), 0, E_FAIL);
  EXPECT_EQ(plugin_.Ver(), "");

  pluginObject->Set(Microsoft::WRL::ComPtr<IUnknown>(new PlainObject()));
  pluginObject->Get()->Release();  // the variable holds the only reference
  EXPECT_EQ(plugin_.LeftClick(), 0);
  EXPECT_EQ(plugin_.Ver(), "");
}

TEST_F(AutomationPluginTest, ChineseTextsTravelAsTheSameCharacters) {
  control_.SetAnswer("RGB2BGR", rt::Variant(std::string("返回中文")));
  const std::string result = plugin_.RGB2BGR("颜色中文");
  EXPECT_EQ(result, "\xB7\xB5\xBB\xD8\xD6\xD0\xCE\xC4");  // 返回中文 in GBK
  const test_plugin::RecordedCall call = OnlyCall();
  ASSERT_EQ(call.arguments.size(), 1u);
  EXPECT_EQ(Wide(call.arguments[0].value), L"\u989C\u8272\u4E2D\u6587");  // 颜色中文
}

TEST_F(AutomationPluginTest, MethodsNamedLikeWin32MacrosCallTheirPluginNames) {
  control_.SetAnswer("FindWindow", 5.0);
  control_.SetAnswer("StrStr", 20.0);
  EXPECT_EQ(CallMacroNamedMethodsWindowsFirst(plugin_), 25);
  EXPECT_EQ(CallMacroNamedMethodsPluginFirst(plugin_), 25);
  std::set<std::string> names;
  for (const test_plugin::RecordedCall& call : control_.Calls()) names.insert(call.method);
  const std::set<std::string> expected = {"FindWindow", "SetWindowText", "CopyFile", "DeleteFile",
                                          "MoveFile",   "FindWindowEx",  "StrStr"};
  EXPECT_EQ(names, expected);
}

TEST_F(AutomationPluginTest, CopyActsOnTheSamePluginObject) {
  control_.SetAnswer("MoveTo", 5.0);
  {
    std::unique_ptr<AutomationPlugin> copy = plugin_.Copy();
    EXPECT_EQ(copy->MoveTo(3, 4), 5);
    EXPECT_EQ(plugin_.MoveTo(3, 4), 5);
  }
  // The copy's end leaves this thread's COM as it was.
  EXPECT_EQ(plugin_.MoveTo(3, 4), 5);
  const std::vector<test_plugin::RecordedCall> calls = control_.CallsOf("MoveTo");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].arguments[0].value.ToInt(), 3);
}

TEST_F(AutomationPluginTest, NamesBindAsPropertyReadWriteAndReference) {
  const rt::ObjectVariable& object = *pluginObject;
  control_.SetAnswer("Counter", 42.0);
  EXPECT_EQ(rt::InvokeNumberMethod(object, "Counter"), 42);
  EXPECT_EQ(rt::InvokeTextMethod(object, "Counter"), "42");
  EXPECT_EQ(rt::InvokeNumberMethod(object, "Counter", {1}), 0);  // binds as a read: too many
  EXPECT_EQ(rt::InvokeNumberMethod(object, "Limit", {7}), 0);
  EXPECT_EQ(rt::InvokeNumberMethod(object, "Slot", {std::string("槽")}), 0);

  const std::vector<test_plugin::RecordedCall> calls = control_.Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].flags, DISPATCH_PROPERTYGET);
  EXPECT_EQ(calls[2].method, "Limit");
  EXPECT_EQ(calls[2].flags, DISPATCH_PROPERTYPUT);
  ASSERT_EQ(calls[2].arguments.size(), 1u);
  EXPECT_EQ(calls[2].arguments[0].value.ToInt(), 7);
  EXPECT_EQ(calls[3].method, "Slot");
  EXPECT_EQ(calls[3].flags, DISPATCH_PROPERTYPUTREF);
  EXPECT_EQ(calls[3].arguments[0].value.ToText(), "槽");
}

TEST_F(AutomationPluginTest, ReferenceParametersGetCoercedValuesAndOutputsComeBack) {
  const rt::ObjectVariable& object = *pluginObject;
  control_.SetAnswer("Exchange", 1.0);
  control_.SetOut("Exchange", 2, rt::Variant(std::string("出")));
  std::string text = "文";
  rt::Variant out(9);
  EXPECT_EQ(rt::InvokeNumberMethod(object, "Exchange", {rt::ComArg::TextInOut(text), 12, out}), 1);
  EXPECT_EQ(text, "文!");
  EXPECT_EQ(out.ToText(), "出");
  // A number by reference: coerced to the declared type. A text given plainly goes to the text
  // parameter by reference as a copy: what the method writes into it (it appends "!") does not
  // come back into the caller's text.
  std::string plain = "常";
  EXPECT_EQ(rt::InvokeNumberMethod(object, "Exchange", {plain, 2.0, out}), 1);
  EXPECT_EQ(plain, "常");

  const std::vector<test_plugin::RecordedCall> calls = control_.Calls();
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_EQ(calls[0].arguments.size(), 3u);
  EXPECT_EQ(calls[0].arguments[0].type, VT_BYREF | VT_BSTR);
  EXPECT_EQ(calls[0].arguments[1].type, VT_BYREF | VT_I4);
  EXPECT_EQ(calls[0].arguments[1].value.ToInt(), 12);
  EXPECT_EQ(calls[0].arguments[2].type, VT_BYREF | VT_VARIANT);
  EXPECT_EQ(calls[0].arguments[2].value.ToInt(), 9);
  EXPECT_EQ(calls[1].arguments[0].type, VT_BYREF | VT_BSTR);
  EXPECT_EQ(calls[1].arguments[0].value.ToText(), "常");
  EXPECT_EQ(calls[1].arguments[1].type, VT_BYREF | VT_I4);
  EXPECT_EQ(calls[1].arguments[1].value.ToInt(), 2);

  // A value that cannot be coerced goes by value, and the server refuses it.
  EXPECT_EQ(rt::InvokeNumberMethod(object, "Exchange", {text, std::string("abc"), out}), 0);
  EXPECT_EQ(out.ToText(), "出");
}

TEST(ObjectVariableTest, CreateReplacesOnSuccessAndKeepsOnFailure) {
  AutomationPlugin plugin;
  ASSERT_TRUE(test_plugin::RegisterServer());
  rt::ObjectVariable variable;
  EXPECT_FALSE(rt::CreateObjectByProgId(variable, "Tarvo.NoSuchClass"));
  EXPECT_TRUE(variable.IsEmpty());
  ASSERT_TRUE(rt::CreateObjectByProgId(variable, test_plugin::kProgId));
  IUnknown* first = variable.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(rt::CreateObjectByProgId(variable, "Tarvo.NoSuchClass"));
  EXPECT_EQ(variable.Get(), first);
  ASSERT_TRUE(rt::CreateObjectByProgId(variable, test_plugin::kProgId));
  EXPECT_NE(variable.Get(), first);
  rt::ClearObjectVariable(variable);
  EXPECT_TRUE(variable.IsEmpty());
  rt::ClearObjectVariable(variable);
  EXPECT_TRUE(variable.IsEmpty());
}

// The server's exports carry their undecorated names (the .def file), nothing else.
TEST(TestPluginServerTest, ExportsUndecoratedNames) {
  HMODULE module = LoadLibraryA(test_plugin::ServerPath().c_str());
  ASSERT_NE(module, nullptr);
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  ASSERT_NE(entry.VirtualAddress, 0u);
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  std::set<std::string> found;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    found.insert(reinterpret_cast<const char*>(base + names[i]));
  }
  const std::set<std::string> expected = {"DllCanUnloadNow", "DllGetClassObject",
                                          "DllRegisterServer", "DllUnregisterServer"};
  EXPECT_EQ(found, expected);
  FreeLibrary(module);
}

}  // namespace
