// Identifiers and the control interface of the test plugin server (tarvo_test_plugin.dll), shared
// by the server and its test-support client (test_server_client.h).
#pragma once

#include <windows.h>

#include <ole2.h>

namespace test_plugin {

// ProgID and class of the test server (registered per user by its DllRegisterServer).
constexpr char kProgId[] = "Tarvo.TestPlugin";
constexpr wchar_t kProgIdWide[] = L"Tarvo.TestPlugin";
// {54D71284-7576-4FEF-865A-AA204C8E424D}
constexpr CLSID kClsid = {
    0x54d71284, 0x7576, 0x4fef, {0x86, 0x5a, 0xaa, 0x20, 0x4c, 0x8e, 0x42, 0x4d}};
constexpr wchar_t kClsidText[] = L"{54D71284-7576-4FEF-865A-AA204C8E424D}";
// {77D84953-6542-490D-9227-CC379DCC009A}: the plugin interface (dual) of the type library.
constexpr IID kPluginIid = {
    0x77d84953, 0x6542, 0x490d, {0x92, 0x27, 0xcc, 0x37, 0x9d, 0xcc, 0x00, 0x9a}};
// {7CA897C6-4BDB-42A3-94AB-A36CE31C4775}: ITestPluginControl.
constexpr IID kControlIid = {
    0x7ca897c6, 0x4bdb, 0x42a3, {0x94, 0xab, 0xa3, 0x6c, 0xe3, 0x1c, 0x47, 0x75}};

// Milliseconds on the QueryPerformanceCounter clock: the clock of the recorded calls' times.
inline double NowMs() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace test_plugin

// What a test does with the server: script answers per method name and read the calls that every
// object of the server saw in this process. In-process, same apartment only (no marshalling).
struct ITestPluginControl : IUnknown {
  // Forgets every recorded call and every scripted answer.
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  // From now on, `method` answers `result` (copied), after `delayMs` milliseconds, and returns
  // `failure` (S_OK for a successful call).
  virtual HRESULT STDMETHODCALLTYPE Script(BSTR method, const VARIANT* result, LONG delayMs,
                                           HRESULT failure) = 0;
  // From now on, `method` stores `value` in its out argument at `position` (0 = first argument).
  virtual HRESULT STDMETHODCALLTYPE ScriptOut(BSTR method, LONG position, const VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE CallCount(LONG* count) = 0;
  // Call `index` (0 = first): member name, DISPATCH_* flags, arrival time in milliseconds on the
  // QueryPerformanceCounter clock, thread, whether another call was still running when it
  // arrived, and its argument count.
  virtual HRESULT STDMETHODCALLTYPE GetCall(LONG index, BSTR* method, LONG* flags, double* timeMs,
                                            DWORD* threadId, LONG* overlapped, LONG* argCount) = 0;
  // Argument `position` (0 = first, in call order) of call `index`: its variant type as it came
  // (VT_BYREF | ... for a reference) and a copy of its value (dereferenced).
  virtual HRESULT STDMETHODCALLTYPE GetCallArgument(LONG index, LONG position, VARTYPE* type,
                                                    VARIANT* value) = 0;
  // The number of the server's objects alive now (this one included).
  virtual HRESULT STDMETHODCALLTYPE LiveObjects(LONG* count) = 0;
  // The number of the server's objects created in this process so far (this one included).
  virtual HRESULT STDMETHODCALLTYPE CreatedObjects(LONG* count) = 0;
};
