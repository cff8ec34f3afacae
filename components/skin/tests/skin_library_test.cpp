// The skin library DLL as the program calls it: by its undecorated export, with a skin of the set,
// on real windows of the calling thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using AttachRes = int(__stdcall*)(const void* bytes, int count, const char* text, int, int, int);

constexpr COLORREF kFace13 = RGB(0xEC, 0xE5, 0xC6);  // skin_13.she
constexpr COLORREF kText13 = RGB(0x48, 0x3D, 0x0F);
constexpr COLORREF kOwnColour = RGB(0xFF, 0x00, 0x00);

std::string ReadSkin(int number) {
  std::ifstream file(std::string(SKIN_SET_DIR) + "/skin_" + std::to_string(number) + ".she", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

HBRUSH OwnBrush() {
  static HBRUSH brush = CreateSolidBrush(kOwnColour);
  return brush;
}

// A parent that colours its labels itself: its own brush, or the face brush with its own text colour.
LRESULT CALLBACK OwnColoursProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) {
    SetBkColor(reinterpret_cast<HDC>(wParam), kOwnColour);
    return reinterpret_cast<LRESULT>(OwnBrush());
  }
  if (message == WM_CTLCOLORBTN) {
    SetTextColor(reinterpret_cast<HDC>(wParam), kOwnColour);
    SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A window that sends itself a message while it gets its last one, WM_NCDESTROY, and notes what its
// own procedure saw of both.
constexpr UINT kSentAtTheEnd = WM_APP + 1;
struct LastMessagesSeen {
  bool ncDestroy = false;
  bool sentAtTheEnd = false;
} lastMessagesSeen;

LRESULT CALLBACK SendsItselfAtItsEndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSentAtTheEnd) lastMessagesSeen.sentAtTheEnd = true;
  if (message == WM_NCDESTROY) {
    lastMessagesSeen.ncDestroy = true;
    SendMessageA(window, kSentAtTheEnd, 0, 0);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterClasses() {
  WNDCLASSA plain = {};
  plain.lpfnWndProc = DefWindowProcA;
  plain.hInstance = GetModuleHandleA(nullptr);
  plain.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  plain.lpszClassName = "SkinTestPlain";
  RegisterClassA(&plain);
  WNDCLASSA own = plain;
  own.lpfnWndProc = OwnColoursProc;
  own.lpszClassName = "SkinTestOwnColours";
  RegisterClassA(&own);
  WNDCLASSA sender = plain;
  sender.lpfnWndProc = SendsItselfAtItsEndProc;
  sender.lpszClassName = "SkinTestSendsItselfAtItsEnd";
  RegisterClassA(&sender);
}

struct Parent {
  HWND window;
  HWND label;
};

Parent MakeParent(const char* className) {
  HWND window = CreateWindowExA(0, className, "skin test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 120,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND label = CreateWindowExA(0, "STATIC", "label", WS_CHILD | WS_VISIBLE, 5, 5, 80, 20, window, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  return {window, label};
}

struct LabelColours {
  COLORREF brush, background, text;
};

LabelColours AskLabelColours(const Parent& parent, UINT message = WM_CTLCOLORSTATIC) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetBkColor(dc, RGB(1, 2, 3));
  SetTextColor(dc, RGB(4, 5, 6));
  const auto brush = reinterpret_cast<HBRUSH>(
      SendMessageA(parent.window, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(parent.label)));
  LOGBRUSH logBrush = {};
  GetObjectA(brush, sizeof logBrush, &logBrush);
  const LabelColours colours{logBrush.lbColor, GetBkColor(dc), GetTextColor(dc)};
  DeleteDC(dc);
  return colours;
}

COLORREF ErasedColour(HWND window) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 120);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const COLORREF colour = GetPixel(dc, 3, 3);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return colour;
}

class SkinLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterClasses();
    module_ = LoadLibraryExA(SKIN_LIBRARY_PATH, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(module_, nullptr) << SKIN_LIBRARY_PATH;
    attach_ = reinterpret_cast<AttachRes>(reinterpret_cast<void*>(GetProcAddress(module_, "SkinH_AttachRes")));
    ASSERT_NE(attach_, nullptr);
  }
  void TearDown() override {
    if (attach_) attach_(nullptr, 0, nullptr, 0, 0, 0);
  }
  HMODULE module_ = nullptr;
  AttachRes attach_ = nullptr;
};

TEST_F(SkinLibrary, ExportsTheEntryUnderItsUndecoratedName) {
  EXPECT_EQ(GetProcAddress(module_, "_SkinH_AttachRes@24"), nullptr);
  EXPECT_EQ(GetProcAddress(module_, "SkinH_AttachRes@24"), nullptr);
}

TEST_F(SkinLibrary, GivesExistingAndNewWindowsTheSkinColoursAndKeepsColoursSetByTheProgram) {
  const Parent before = MakeParent("SkinTestPlain");
  const Parent ownBefore = MakeParent("SkinTestOwnColours");
  const std::string skin = ReadSkin(13);
  ASSERT_EQ(skin.compare(0, 4, ".SHE"), 0);
  EXPECT_EQ(attach_(skin.data(), static_cast<int>(skin.size()), nullptr, 0, 0, 0), 1);
  const Parent after = MakeParent("SkinTestPlain");

  for (const Parent& parent : {before, after}) {
    const LabelColours colours = AskLabelColours(parent);
    EXPECT_EQ(colours.brush, kFace13);
    EXPECT_EQ(colours.background, kFace13);
    EXPECT_EQ(colours.text, kText13);
    EXPECT_EQ(ErasedColour(parent.window), kFace13);
  }
  EXPECT_EQ(AskLabelColours(ownBefore).brush, kOwnColour);
  const LabelColours ownText = AskLabelColours(ownBefore, WM_CTLCOLORBTN);
  EXPECT_EQ(ownText.brush, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ownText.text, kOwnColour);
  EXPECT_EQ(AskLabelColours(before, WM_CTLCOLOREDIT).brush, GetSysColor(COLOR_WINDOW)) << "edit boxes stay white";

  // Another skin replaces the colours.
  const std::string skin60 = ReadSkin(60);
  EXPECT_EQ(attach_(skin60.data(), static_cast<int>(skin60.size()), nullptr, 0, 0, 0), 1);
  EXPECT_NE(AskLabelColours(before).brush, kFace13);
  EXPECT_NE(AskLabelColours(before).brush, GetSysColor(COLOR_BTNFACE));

  for (const Parent& parent : {before, ownBefore, after}) DestroyWindow(parent.window);
}

TEST_F(SkinLibrary, NoSkinOrBytesThatAreNotASkinRemoveTheSkin) {
  const Parent parent = MakeParent("SkinTestPlain");
  const std::string skin = ReadSkin(13);
  const std::string notASkin = "MZ not a skin";
  struct Case {
    const void* bytes;
    int count;
  } cases[] = {{nullptr, 0}, {skin.data(), 0}, {notASkin.data(), static_cast<int>(notASkin.size())}};
  for (const Case& c : cases) {
    ASSERT_EQ(attach_(skin.data(), static_cast<int>(skin.size()), nullptr, 0, 0, 0), 1);
    ASSERT_EQ(AskLabelColours(parent).brush, kFace13);
    EXPECT_EQ(attach_(c.bytes, c.count, "", 0, 0, 0), 0);
    EXPECT_EQ(AskLabelColours(parent).brush, GetSysColor(COLOR_BTNFACE));
    const Parent later = MakeParent("SkinTestPlain");
    EXPECT_EQ(AskLabelColours(later).brush, GetSysColor(COLOR_BTNFACE)) << "no hook left behind";
    DestroyWindow(later.window);
  }
  DestroyWindow(parent.window);
}

// A procedure put in front of the window's own after the skin came (as the program puts its own in
// front of each control's): it keeps getting the window's messages when the skin goes, the window
// has the system's colours again, and the next skin colours it again.
WNDPROC behindFront = nullptr;
int messagesSeenInFront = 0;

LRESULT CALLBACK InFront(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ++messagesSeenInFront;
  return CallWindowProcW(behindFront, window, message, wParam, lParam);
}

TEST_F(SkinLibrary, AProcedurePutInFrontAfterTheSkinKeepsWorkingWhenTheSkinGoes) {
  const std::string skin = ReadSkin(13);
  ASSERT_EQ(attach_(skin.data(), static_cast<int>(skin.size()), nullptr, 0, 0, 0), 1);
  const Parent parent = MakeParent("SkinTestPlain");
  behindFront = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(parent.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InFront)));
  EXPECT_EQ(AskLabelColours(parent).brush, kFace13);

  EXPECT_EQ(attach_(nullptr, 0, nullptr, 0, 0, 0), 0);
  messagesSeenInFront = 0;
  EXPECT_EQ(AskLabelColours(parent).brush, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ErasedColour(parent.window), GetSysColor(COLOR_BTNFACE));
  EXPECT_GE(messagesSeenInFront, 2);

  ASSERT_EQ(attach_(skin.data(), static_cast<int>(skin.size()), nullptr, 0, 0, 0), 1);
  messagesSeenInFront = 0;
  EXPECT_EQ(AskLabelColours(parent).brush, kFace13);
  EXPECT_EQ(ErasedColour(parent.window), kFace13);
  EXPECT_GE(messagesSeenInFront, 2);
  DestroyWindow(parent.window);
}

// A skinned window's own procedure gets its last message, and what it sends its window meanwhile.
TEST_F(SkinLibrary, ASkinnedWindowsOwnProcedureHasItsLastMessagesToTheEnd) {
  const std::string skin = ReadSkin(13);
  ASSERT_EQ(attach_(skin.data(), static_cast<int>(skin.size()), nullptr, 0, 0, 0), 1);
  const Parent parent = MakeParent("SkinTestSendsItselfAtItsEnd");
  ASSERT_EQ(ErasedColour(parent.window), kFace13);
  lastMessagesSeen = LastMessagesSeen();
  DestroyWindow(parent.window);
  EXPECT_TRUE(lastMessagesSeen.ncDestroy);
  EXPECT_TRUE(lastMessagesSeen.sentAtTheEnd);
}

// A skinned window out of whose chain something else took the skin's procedure ends without the
// skin seeing it. When the system hands its handle to a new window (after the same place in its
// table has served enough others), the new window is skinned like any other.
TEST_F(SkinLibrary, ANewWindowWithTheHandleOfOneThatLostTheSkinIsSkinned) {
  const std::string skin = ReadSkin(13);
  ASSERT_EQ(attach_(skin.data(), static_cast<int>(skin.size()), nullptr, 0, 0, 0), 1);
  const Parent parent = MakeParent("SkinTestPlain");
  auto makeChild = [&] {
    return CreateWindowExA(0, "SkinTestPlain", "", WS_CHILD, 0, 0, 50, 20, parent.window, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  };
  HWND gone = makeChild();
  ASSERT_EQ(ErasedColour(gone), kFace13);
  SetWindowLongPtrA(gone, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));  // the class's own
  ASSERT_EQ(ErasedColour(gone), GetSysColor(COLOR_BTNFACE));
  DestroyWindow(gone);

  HWND again = nullptr;
  for (int i = 0; i < 200000 && again == nullptr; ++i) {
    HWND child = makeChild();
    if (child == gone) {
      again = child;
    } else {
      DestroyWindow(child);
    }
  }
  ASSERT_NE(again, nullptr) << "the handle did not come back";
  EXPECT_EQ(ErasedColour(again), kFace13);
  DestroyWindow(parent.window);
}

TEST_F(SkinLibrary, StaysLoadedWhileItsSkinIsOnTheWindows) {
  const Parent parent = MakeParent("SkinTestPlain");
  const std::string skin = ReadSkin(13);
  ASSERT_EQ(attach_(skin.data(), static_cast<int>(skin.size()), nullptr, 0, 0, 0), 1);
  FreeLibrary(module_);
  EXPECT_NE(GetModuleHandleA("SkinH_EL.dll"), nullptr);
  EXPECT_EQ(AskLabelColours(parent).brush, kFace13);
  DestroyWindow(parent.window);
}

}  // namespace
