// RegisterComServer on real files, and the plugin password setting.
#include "plugin/setup.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/tests/test_support.h"

namespace {

using test_support::WindowsPath;

// Reads the variable from the process environment block into a 64-byte buffer; a returned length
// of zero, which includes an unset variable, becomes "<unset>".
std::string Variable(const char* name) {
  char value[64] = {};
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length == 0 ? "<unset>" : std::string(value, length);
}

// GetModuleHandleA finds a module only if it is already loaded in this process; it neither loads
// it nor adds a reference.
bool IsLoaded(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

TEST(RegisterComServer, CallsTheEntryOnceAndUnloadsTheServer) {
  // Clearing the counter first means that a "1" afterwards can only come from the probe's entry
  // being called once in this test.
  SetEnvironmentVariableA("REGISTER_PROBE_CALLS", nullptr);
  const std::string probe = WindowsPath(REGISTER_PROBE_DLL);
  // The sentinel shows that a successful call leaves `error` unwritten.
  std::string error = "untouched";
  EXPECT_TRUE(RegisterComServer(probe, error));
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(Variable("REGISTER_PROBE_CALLS"), "1");
  // After success the probe must be gone again, so RegisterComServer has freed the module it
  // loaded.
  EXPECT_FALSE(IsLoaded(probe));
}

TEST(RegisterComServer, ReportsTheStepThatFailedAndCallsNothing) {
  const std::string folder = test_support::NewTempFolder("register");
  const std::string textFile = folder + "\\not_a_dll.dll";
  // A file that exists and is named .dll but holds plain text, so that LoadLibrary fails on a
  // present file and not only on a missing one.
  HANDLE file = CreateFileA(textFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, "not a program", 13, &written, nullptr);
  CloseHandle(file);
  const std::string noEntry = WindowsPath(REGISTER_PROBE_NOENTRY_DLL);

  // A bare name that a search would find in the current directory: loaded by full path only.
  const std::string probe = WindowsPath(REGISTER_PROBE_DLL);
  char current[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, current);
  // The folder is everything before the last backslash, e.g. C:\b\register_probe.dll gives C:\b;
  // the old directory is restored at the end of the test.
  SetCurrentDirectoryA(probe.substr(0, probe.rfind('\\')).c_str());

  struct Case {
    std::string path;
    const char* error;
  } cases[] = {
      {textFile, "LoadLibrary失败"},
      {folder + "\\missing.dll", "LoadLibrary失败"},
      {"", "LoadLibrary失败"},
      {"register_probe.dll", "LoadLibrary失败"},
      {noEntry, "GetProcAddress失败"},
  };
  // Each case must fail, name the failing step in `error`, and leave the counter unset, which
  // proves the entry was never called.
  for (const Case& c : cases) {
    SetEnvironmentVariableA("REGISTER_PROBE_CALLS", nullptr);
    std::string error = "untouched";
    EXPECT_FALSE(RegisterComServer(c.path, error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(Variable("REGISTER_PROBE_CALLS"), "<unset>") << c.path;
  }
  // The module without the entry did load, so this checks that it was freed after GetProcAddress
  // failed.
  EXPECT_FALSE(IsLoaded(noEntry)) << "the module without the entry is unloaded again";
  SetCurrentDirectoryA(current);
}

TEST(PluginPassword, IsTakenOnceAndLeavesNoTraceInTheEnvironment) {
  _putenv("TARVO_PLUGIN_PASSWORD=abcdefghi");
  ASSERT_STREQ(std::getenv("TARVO_PLUGIN_PASSWORD"), "abcdefghi");
  EXPECT_EQ(TakePluginPassword(), "abcdefghi");
  // Both views are checked: Variable reads the Win32 environment block and getenv reads the C
  // runtime's copy, which _putenv set together.
  EXPECT_EQ(Variable("TARVO_PLUGIN_PASSWORD"), "<unset>");
  EXPECT_EQ(std::getenv("TARVO_PLUGIN_PASSWORD"), nullptr);
  EXPECT_EQ(TakePluginPassword(), "") << "unset: the empty text";
}

}  // namespace
