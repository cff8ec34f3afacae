// The class before <windows.h> and <shlwapi.h>: the methods keep their plugin names.
#include "plugin/automation_plugin.h"

#include <windows.h>

#include <shlwapi.h>

int CallMacroNamedMethodsPluginFirst(AutomationPlugin& plugin) {
  return plugin.FindWindow("类", "标题") + plugin.SetWindowText(1, "t") +
         plugin.CopyFile("a", "b", 0) + plugin.DeleteFile("a") + plugin.MoveFile("a", "b") +
         plugin.FindWindowEx(0, "c", "t") + plugin.StrStr("ab", "b");
}
