// The drag target's two handlers: the press lifts the target out of 图片框1 and captures the mouse,
// the release binds the plugin to the window under the pointer (or to the desktop) and writes the
// window's handle and the pointer's client position into 地址编辑框.
#include <string>

#include "app/globals.h"
#include "app/handlers.h"
#include "plugin/automation_plugin.h"
#include "plugin/setup.h"
#include "resources/carried.h"
#include "runtime/forms.h"
#include "runtime/text.h"
#include "steps/target_picker.h"

void BeginTargetDrag(int, int, int) {
  const std::string cursor = carried::ResourceBytes(IDR_TARGET_CURSOR);
  rt::WriteMousePointer("图片框1", cursor);
  rt::WritePicture("图片框1", "");
  steps::CaptureMouse(rt::GetWindowHandle("图片框1"));
  rt::WriteTimerInterval("时钟1", 10);
}

void PickTargetWindow(int, int, int) {
  steps::ReleaseMouse();
  rt::WriteTimerInterval("时钟1", 0);
  const std::string cursor = carried::ResourceBytes(IDR_TARGET_CURSOR);
  rt::WritePicture("图片框1", cursor);
  rt::WriteMousePointer("图片框1", cursor);
  // BindWindow's result is not looked at.
  if (!rt::ReadChecked("选择框_前后台")) {
    pickedWindowHandle = steps::GetWindowUnderCursor();
    if (pluginInstance) pluginInstance->BindWindow(pickedWindowHandle, "gdi", "windows3", "windows", 0);
  } else {
    pickedWindowHandle = steps::GetDesktopHandle();
    if (pluginInstance) pluginInstance->BindWindow(pickedWindowHandle, "normal", "normal", "normal", 0);
  }
  rt::DelayPumpingMessages(500);
  const steps::ScreenPoint p = steps::GetCursorClientPos(pickedWindowHandle);
  rt::WriteText("地址编辑框", "句柄：" + rt::ToText(pickedWindowHandle) + " 坐标：" + rt::ToText(p.x) + "|" +
                                 rt::ToText(p.y));
}
