// The program's start-up as the user meets it: the real tarvo.exe, copied into a folder of its
// own and started there, in the Wine prefix of the main window's tests, one such test at a time (so
// the plugin's registration and the Ctrl+Y hot key are this test's alone while it runs). Network
// time comes from a local SNTP responder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/tests/main_window_fixture.h"
#include "components/plugin/tests/sntp_responder.h"
#include "runtime/tests/test_support.h"

namespace {

using test_support::ChildProcess;
using test_support::PumpUntil;
using test_support::WindowsPath;

const char kMainWindowClass[] = "TarvoMainWindow";
const char kPresetTime[] = "预设时间";
const char kSkinEntryMissing[] = "无法找到指定DLL库文件“SkinH_EL.dll”中的输出命令“SkinH_AttachRes”";
constexpr int kFormHeight = 500;
constexpr int kHotkeyProbeId = 0x7001;

// ---- The program's window, seen from outside ------------------------------------------------------

using main_window::ControlIn;
using main_window::TextOf;

std::string ControlText(HWND main, const char* name) { return TextOf(ControlIn(main, name)); }

// The program started from `folder`: true once its main window has finished its created event
// (the editor's defaults are the last thing it writes).
bool StartProgram(ChildProcess& child, const std::string& folder, const std::string& timeServer, HWND& main) {
  if (!child.Start(folder + "\\tarvo.exe", "", folder, {{"TARVO_TIME_SERVER", timeServer}})) return false;
  main = test_support::FindProcessWindow(child.Id(), kMainWindowClass, 30000);
  return main != nullptr && PumpUntil([&] { return ControlText(main, "编辑框1") == "执行1"; }, 30000);
}

DWORD CloseProgram(ChildProcess& child, HWND main) {
  PostMessageA(main, WM_CLOSE, 0, 0);
  DWORD exitCode = 12345;
  EXPECT_TRUE(child.WaitForExit(20000, &exitCode));
  return exitCode;
}

// ---- Files and folders -----------------------------------------------------------------------------

std::string NewProgramFolder(const std::string& tag) {
  const std::string folder = test_support::NewTempFolder(tag);
  EXPECT_TRUE(test_support::CopyFileTo(TARVO_EXE, folder + "\\tarvo.exe"));
  return folder;
}

void ForgetPlugin();

// The folder and what the program wrote there; the plugin's registration goes first, so that no
// later start finds a registered server file that is gone (Wine would start a COM surrogate for it).
void RemoveProgramFolder(const std::string& folder) {
  ForgetPlugin();
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string path = folder + "\\" + entry.cFileName;
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA(path.c_str());
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

std::string Built(const char* path) { return test_support::ReadWholeFile(WindowsPath(path)); }

bool SamePath(const std::string& a, const std::string& b) {
  char longA[MAX_PATH] = {}, longB[MAX_PATH] = {};
  GetLongPathNameA(a.c_str(), longA, MAX_PATH);
  GetLongPathNameA(b.c_str(), longB, MAX_PATH);
  return longA[0] != '\0' && lstrcmpiA(longA, longB) == 0;
}

// ---- The plugin's registration -------------------------------------------------------------------

const HKEY kClassRoots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};  // Software\Classes of each

std::string ClassesValue(HKEY root, const std::string& key) {
  char value[MAX_PATH * 2] = {};
  DWORD size = sizeof value;
  const std::string path = root == HKEY_CLASSES_ROOT ? key : "Software\\Classes\\" + key;
  if (RegGetValueA(root, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return "";
  return value;
}

std::string PluginClsid() { return ClassesValue(HKEY_CLASSES_ROOT, "dm.dmsoft\\CLSID"); }

// The file that COM creates "dm.dmsoft" from.
std::string RegisteredPluginFile() {
  const std::string clsid = PluginClsid();
  return clsid.empty() ? "" : ClassesValue(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\InprocServer32");
}

void ForgetPlugin() {
  const std::string clsid = PluginClsid();
  for (HKEY root : kClassRoots) {
    RegDeleteTreeA(root, "Software\\Classes\\dm.dmsoft");
    if (!clsid.empty()) RegDeleteTreeA(root, ("Software\\Classes\\CLSID\\" + clsid).c_str());
  }
  ASSERT_EQ(RegisteredPluginFile(), "");
}

// "dm.dmsoft" registered for a class that is no longer there, so its creation fails. (A class
// whose server file is missing would do as well, but Wine then starts a COM surrogate for it that
// outlives the test.)
void RegisterVanishedPlugin() {
  ForgetPlugin();
  const char vanished[] = "{5A2D7C1E-0B7F-4C3A-9E61-7D0C2B4A9F13}";
  for (HKEY root : kClassRoots) {
    RegSetKeyValueA(root, "Software\\Classes\\dm.dmsoft\\CLSID", nullptr, REG_SZ, vanished, sizeof vanished);
    RegDeleteTreeA(root, (std::string("Software\\Classes\\CLSID\\") + vanished).c_str());
  }
  ASSERT_EQ(PluginClsid(), vanished);
  ASSERT_EQ(RegisteredPluginFile(), "");
}

// What Windows reports of the skin library's attributes: hidden alone. (Wine adds the archive bit
// to every regular file it reports.)
DWORD ReportedAttributes(const std::string& path) {
  return GetFileAttributesA(path.c_str()) & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE);
}

// ---- Tests ------------------------------------------------------------------------------------------

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(responder_.Running());
    ASSERT_TRUE(silent_.Running());
    silent_.SetSilent(true);
    SYSTEMTIME time = {};
    time.wYear = 2026;
    time.wMonth = 3;
    time.wDay = 4;
    time.wHour = 5;
    time.wMinute = 6;
    time.wSecond = 7;
    responder_.SetLocalTime(time);
  }
  plugin_test::SntpResponder responder_;
  plugin_test::SntpResponder silent_;
};

TEST_F(StartUp, FirstStartWritesBothComponentsRegistersThePluginAndReadiesTheWindow) {
  ForgetPlugin();
  const std::string folder = NewProgramFolder("first-start");
  const std::string plugin = folder + "\\dm.dll";
  const std::string skinLibrary = folder + "\\SkinH_EL.dll";
  ChildProcess child;
  HWND main = nullptr;
  ASSERT_TRUE(StartProgram(child, folder, responder_.Address(), main));

  EXPECT_EQ(test_support::ReadWholeFile(plugin), Built(DM_DLL));
  EXPECT_EQ(test_support::ReadWholeFile(skinLibrary), Built(SKIN_LIBRARY_DLL));
  EXPECT_EQ(ReportedAttributes(skinLibrary), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
  EXPECT_TRUE(SamePath(RegisteredPluginFile(), plugin)) << RegisteredPluginFile();

  // The plugin answers: network time in the target-time box; the window sized through it.
  const std::string presetTime = ControlText(main, "编辑框6");
  EXPECT_EQ(presetTime.substr(0, std::strlen(kPresetTime) + 15), std::string(kPresetTime) + "2026-03-04 05:0")
      << presetTime;
  EXPECT_EQ(presetTime.size(), std::strlen(kPresetTime) + 19) << presetTime;
  RECT window, client, status;
  GetWindowRect(main, &window);
  GetClientRect(main, &client);
  GetWindowRect(ControlIn(main, "状态条1"), &status);
  const int nonClientHeight = (window.bottom - window.top) - client.bottom;
  const int statusTopAtStart = kFormHeight - nonClientHeight - (status.bottom - status.top);
  EXPECT_EQ(window.right - window.left, GetSystemMetrics(SM_CXSCREEN) - 1);
  EXPECT_EQ(window.bottom - window.top, statusTopAtStart - 10 + 60);

  // The editor's defaults, the maker's page, the start hint and the stop hot key.
  EXPECT_EQ(ControlText(main, "编辑框1"), "执行1");
  EXPECT_EQ(ControlText(main, "组合框1"), "找坐标|点");
  EXPECT_EQ(ControlText(main, "组合框2"), "单击");
  EXPECT_EQ(ControlText(main, "编辑框3"), "1000");
  EXPECT_EQ(ControlText(main, "编辑框8"), "1");
  // No HTML engine here: the browser box shows the address of the maker's page, carried in the program.
  EXPECT_EQ(TextOf(FindWindowExA(ControlIn(main, "彗星网页框"), nullptr, "EDIT", nullptr)),
            "res://" + folder + "\\tarvo.exe/TARVO.HTM");
  HWND balloon = test_support::FindProcessWindow(child.Id(), "TarvoBalloonTip", 3000);
  ASSERT_NE(balloon, nullptr);
  RECT tip;
  GetWindowRect(balloon, &tip);
  const int hintX = static_cast<int>(GetSystemMetrics(SM_CXSCREEN) * 0.8);
  EXPECT_EQ(tip.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_LT(tip.left, hintX);
  EXPECT_GT(tip.right, hintX);
  EXPECT_FALSE(RegisterHotKey(nullptr, kHotkeyProbeId, MOD_CONTROL, 'Y')) << "Ctrl+Y is the program's";
  EXPECT_EQ(test_support::FindProcessWindow(child.Id(), "#32770", 0), nullptr) << "nothing to report";
  EXPECT_EQ(CloseProgram(child, main), 0u);

  // Second start: the files found are used as they are.
  ASSERT_TRUE(test_support::SetOldWriteTime(plugin));
  ASSERT_TRUE(test_support::SetOldWriteTime(skinLibrary));
  const ULONGLONG pluginTime = test_support::WriteTime(plugin), skinTime = test_support::WriteTime(skinLibrary);
  ChildProcess again;
  ASSERT_TRUE(StartProgram(again, folder, responder_.Address(), main));
  EXPECT_EQ(ControlText(main, "编辑框6").substr(0, std::strlen(kPresetTime) + 4),
            std::string(kPresetTime) + "2026");
  EXPECT_EQ(CloseProgram(again, main), 0u);
  EXPECT_EQ(test_support::WriteTime(plugin), pluginTime);
  EXPECT_EQ(test_support::WriteTime(skinLibrary), skinTime);
  EXPECT_EQ(ReportedAttributes(skinLibrary), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
  RemoveProgramFolder(folder);
}

TEST_F(StartUp, APluginFileOfOtherContentIsKeptAndRegisteredWhenThePluginDoesNotAnswerItsVersion) {
  RegisterVanishedPlugin();
  const std::string folder = NewProgramFolder("foreign-plugin");
  const std::string plugin = folder + "\\dm.dll";
  const std::string foreign = Built(DM_DLL) + "a tail that makes this file another one";
  HANDLE file = CreateFileA(plugin.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, foreign.data(), static_cast<DWORD>(foreign.size()), &written, nullptr);
  CloseHandle(file);

  ChildProcess child;
  HWND main = nullptr;
  ASSERT_TRUE(StartProgram(child, folder, silent_.Address(), main));
  EXPECT_EQ(test_support::ReadWholeFile(plugin), foreign);
  EXPECT_TRUE(SamePath(RegisteredPluginFile(), plugin)) << RegisteredPluginFile();
  EXPECT_EQ(ControlText(main, "编辑框6"), kPresetTime) << "no time server answers";
  RECT window;
  GetWindowRect(main, &window);
  EXPECT_EQ(window.right - window.left, GetSystemMetrics(SM_CXSCREEN) - 1) << "the plugin was created again";
  EXPECT_EQ(CloseProgram(child, main), 0u);
  RemoveProgramFolder(folder);
}

TEST_F(StartUp, ASkinLibraryWithoutItsEntryIsAFatalError) {
  const std::string folder = NewProgramFolder("skin-without-entry");
  ASSERT_TRUE(test_support::CopyFileTo(DLL_WITHOUT_SKIN_ENTRY, folder + "\\SkinH_EL.dll"));
  ChildProcess child;
  ASSERT_TRUE(child.Start(folder + "\\tarvo.exe", "", folder, {{"TARVO_TIME_SERVER", silent_.Address()}}));
  HWND box = test_support::FindProcessWindow(child.Id(), "#32770", 30000);
  ASSERT_NE(box, nullptr);
  const std::string text = test_support::MessageBoxText(box);
  EXPECT_EQ(text.rfind("运行时出错!", 0), 0u) << text;
  EXPECT_NE(text.find(std::string("错误信息：") + kSkinEntryMissing), std::string::npos) << text;
  test_support::CloseMessageBox(box);
  DWORD exitCode = 0;
  ASSERT_TRUE(child.WaitForExit(20000, &exitCode));
  EXPECT_EQ(exitCode, static_cast<DWORD>(-1));
  RemoveProgramFolder(folder);
}

TEST_F(StartUp, CtrlYHeldByAnotherProgramLeavesTheStartUpSilent) {
  ForgetPlugin();
  ASSERT_TRUE(RegisterHotKey(nullptr, kHotkeyProbeId, MOD_CONTROL, 'Y'));
  const std::string folder = NewProgramFolder("hotkey-held");
  ChildProcess child;
  HWND main = nullptr;
  EXPECT_TRUE(StartProgram(child, folder, silent_.Address(), main));
  EXPECT_EQ(test_support::FindProcessWindow(child.Id(), "#32770", 500), nullptr) << "nothing shown";
  EXPECT_EQ(ControlText(main, "组合框2"), "单击") << "the start-up went on";
  UnregisterHotKey(nullptr, kHotkeyProbeId);
  if (main != nullptr) {
    EXPECT_EQ(CloseProgram(child, main), 0u);
  }
  RemoveProgramFolder(folder);
}

}  // namespace
