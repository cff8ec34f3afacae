// The class with Win32's A/W macros defined before it: the methods keep their plugin names.
#include <windows.h>

#include <shlwapi.h>

#include "plugin/automation_plugin.h"

int CallMacroNamedMethodsWindowsFirst(AutomationPlugin& plugin) {
  return plugin.FindWindow("类", "标题") + plugin.SetWindowText(1, "t") +
         plugin.CopyFile("a", "b", 0) + plugin.DeleteFile("a") + plugin.MoveFile("a", "b") +
         plugin.FindWindowEx(0, "c", "t") + plugin.StrStr("ab", "b") +
         (FindWindowA(nullptr, nullptr) == nullptr ? 0 : 0);
}
