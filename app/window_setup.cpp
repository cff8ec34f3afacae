// The main window's creation: the stop hot key, the skin, the pictures, the start hint, the
// browser page, the plugin set-up and the editor's defaults; and the help and go buttons.
#include "app/window_setup.h"

#include <windows.h>

#include <string>

#include "app/globals.h"
#include "app/handlers.h"
#include "app/start_hint.h"
#include "plugin/setup.h"
#include "resources/carried.h"
#include "runtime/forms.h"
#include "runtime/web_controls.h"

namespace {

// The maker's web page, opened at start and by the help button: how to use the tool, a page that
// the program carries in its own file (resources/maker_page.htm), so that it shows on any machine,
// also offline. The browser control opens it through its res: protocol.
const char kMakerPageResource[] = "/TARVO.HTM";
const char kStartHint[] = " <font color=red>提示：</font><font color=blue>注意状态栏提示内容！</font>";
const char kSkinLibraryFileName[] = "\\SkinH_EL.dll";
constexpr int kStartSkin = 13;
constexpr int kHotkeyCtrl = 1;
constexpr int kHotkeyY = 0x59;

using SkinAttachRes = int __stdcall(const void* skinBytes, int byteCount, const char* text, int, int, int);

std::string MakerPage() { return "res://" + rt::GetProgramFile() + kMakerPageResource; }

}  // namespace

void SetUpMainWindow() {
  HWND mainWindow = rt::GetWindowHandle("");
  HWND hotkeyReceiver = rt::GetWindowHandle("标签2");
  hotkeyId = rt::RegisterGlobalHotkey(mainWindow, hotkeyReceiver, kHotkeyCtrl, kHotkeyY);
  ApplyStoredSkin(kStartSkin);
  rt::WritePicture("图片框2", carried::ResourceBytes(IDR_START_PICTURE));
  const ScreenPoint hint = StartHintPoint(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  rt::PopBalloonTip("气球提示框1", hint.x, hint.y, kStartHint, -1);
  const std::string cursor = carried::ResourceBytes(IDR_TARGET_CURSOR);
  rt::WritePicture("图片框1", cursor);
  rt::WriteMousePointer("图片框1", cursor);
  mainWindowHandle = static_cast<int>(reinterpret_cast<INT_PTR>(mainWindow));
  rt::NavigateBrowser("彗星网页框", MakerPage());
  SetUpPlugin();
  rt::WriteText("组合框1", "找坐标|点");
  rt::WriteText("组合框2", "单击");
  rt::WriteText("编辑框1", "执行1");
}

void ApplyStoredSkin(int skinNumber) {
  DeploySkinLibrary();
  const std::string skin = skinNumber >= 1 && skinNumber <= CARRIED_SKIN_COUNT
                               ? carried::ResourceBytes(IDR_SKIN_BASE + skinNumber)
                               : std::string();
  // An empty text goes to a DLL command as a null pointer.
  rt::DllCommand<SkinAttachRes>("SkinH_EL.dll", "SkinH_AttachRes")(skin.empty() ? nullptr : skin.data(),
                                                                  static_cast<int>(skin.size()), nullptr, 0, 0, 0);
}

void DeploySkinLibrary() {
  const std::string path = rt::GetProgramDirectory() + kSkinLibraryFileName;
  if (carried::FileExists(path)) return;
  carried::WriteWholeFile(path, carried::ResourceBytes(IDR_SKIN_LIBRARY));
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
}

void ShowHelpPage() { rt::NavigateBrowser("彗星网页框", MakerPage()); }

void NavigateToAddress() { rt::NavigateBrowser("彗星网页框", rt::ReadText("地址编辑框")); }
