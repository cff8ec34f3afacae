// A user's whole path through the real program: tarvo.exe started in an empty folder, driven from
// outside with messages to its controls and real pointer and keyboard input (xdotool), against a
// target program of our own (e2e_target.exe) that shows a picture and a text and records the
// clicks it receives. Network time comes from a local SNTP responder. Screenshots of the main
// moments go to $TARVO_ARTIFACTS (e2e-*.bmp).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/main_window_fixture.h"
#include "components/plugin/tests/sntp_responder.h"
#include "runtime/tests/test_support.h"
#include "tests/e2e/remote_window.h"
#include "tests/e2e/target_layout.h"

namespace {

using namespace e2e;
using test_support::PumpUntil;
using test_support::ReadWholeFile;
using test_support::Xdotool;

const char kSchemeName[] = "e2e-scheme.txt";
const char kPointStepContentFormat[] = "%d|%d";
const char kFoundText[] = "中A|000000-101010";
const char kAbsentText[] = "A中|000000-101010";  // both characters are shown, but not in this order
const char kStopMessage[] = "欢迎使用Tarvo辅助工具！";

// ---- Files --------------------------------------------------------------------------------------

bool WriteFile(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

constexpr int kPictureWidth = 20;
constexpr int kPictureHeight = 16;

// A 24-bit bottom-up BMP of colours that appear nowhere else on the target (no corner colour is
// shared, so no colour is transparent).
std::string PictureBmp() {
  const int stride = kPictureWidth * 3;  // a multiple of 4
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = kPictureWidth;
  info.biHeight = kPictureHeight;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + stride * kPictureHeight;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  for (int row = kPictureHeight - 1; row >= 0; --row) {
    for (int x = 0; x < kPictureWidth; ++x) {
      bytes.push_back(static_cast<char>(200 - 5 * x));   // blue
      bytes.push_back(static_cast<char>(60 + 10 * row));  // green
      bytes.push_back(static_cast<char>(40 + 8 * x));     // red
    }
  }
  return bytes;
}

// Two characters five pixels high; the target draws them side by side, one column apart.
const char kFont[] =
    "; the end-to-end test's font\r\n"
    "[中]\r\n..#..\r\n#####\r\n#.#.#\r\n#####\r\n..#..\r\n"
    "[A]\r\n.###.\r\n#...#\r\n#####\r\n#...#\r\n#...#\r\n";
constexpr int kFontHeight = 5;
constexpr int kTextWidth = 5 + 1 + 5;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string Format(const char* format, int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// ---- The path -------------------------------------------------------------------------------------

class UserPath : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(responder_.Running());
    startTime_.wYear = 2026;
    startTime_.wMonth = 3;
    startTime_.wDay = 4;
    startTime_.wHour = 10;
    responder_.SetLocalTime(startTime_);
    startTick_ = GetTickCount64();
    SetEnvironmentVariableA("TARVO_TIME_SERVER", responder_.Address().c_str());  // the program inherits it
  }
  void TearDown() override {
    SetEnvironmentVariableA("TARVO_TIME_SERVER", nullptr);
    if (GetCapture() != nullptr) Xdotool("mouseup 1");
  }

  HWND C(const char* name) const { return Control(main_, name); }

  // A canvas point as the finds give it: on the screen, "x|y".
  std::string OnScreen(POINT point) const {
    ClientToScreen(canvas_, &point);
    return Format("%d|%d", point.x, point.y);
  }

  // Presses the left button on the drag target, carries the pointer to `drop`, releases it there
  // and waits for the address.
  void DragTargetTo(POINT drop) {
    HWND dragTarget = C("图片框1");
    SetText(C("地址编辑框"), "");
    ASSERT_TRUE(MovePointer(CentreOnScreen(dragTarget)));
    ASSERT_TRUE(Xdotool("mousedown 1"));
    ASSERT_TRUE(PumpUntil([&] { return CaptureOf(main_) == dragTarget; }, kWait)) << "the press started no drag";
    ASSERT_TRUE(MovePointer(drop));
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(PumpUntil([&] { return !Text(C("地址编辑框")).empty(); }, kWait)) << "the release wrote no address";
  }

  // The responder's local time, `ahead` seconds on, as "hh:mm:ss".
  std::string NetTimeOfDay(int ahead) const {
    const int seconds = static_cast<int>((GetTickCount64() - startTick_) / 1000) + ahead;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", startTime_.wHour + seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
  }

  std::vector<std::string> Clicks() const { return Lines(ReadWholeFile(targetFolder_ + "\\" + e2e::kClicksFile)); }
  bool WaitForClicks(size_t count) const {
    return PumpUntil([&] { return Clicks().size() >= count; }, kWait);
  }
  // True when no click arrives for a while (a held or ended run).
  bool ClicksStayAt(size_t* count) const {
    test_support::PumpMessages(400);  // a click already posted may still arrive
    *count = Clicks().size();
    test_support::PumpMessages(1000);
    return Clicks().size() == *count;
  }

  void StartTarget() {
    targetFolder_ = test_support::NewTempFolder("e2e-target");
    ASSERT_TRUE(WriteFile(targetFolder_ + "\\" + e2e::kPictureFile, PictureBmp()));
    ASSERT_TRUE(WriteFile(targetFolder_ + "\\" + e2e::kFontFile, kFont));
    ASSERT_TRUE(WriteFile(targetFolder_ + "\\" + e2e::kTextFile, "中A"));
    RECT window;
    GetWindowRect(main_, &window);
    const int top = window.bottom + 20;
    ASSERT_LT(top + e2e::kClientHeight + 40, GetSystemMetrics(SM_CYSCREEN)) << "no room below the main window";
    ASSERT_TRUE(target_.Start(test_support::WindowsPath(E2E_TARGET_EXE),
                              targetFolder_ + " 600 " + std::to_string(top), targetFolder_));
    targetTop_ = test_support::FindProcessWindow(target_.Id(), "TarvoPluginTarget", kWait);
    ASSERT_NE(targetTop_, nullptr);
    canvas_ = FindWindowExA(targetTop_, nullptr, "TarvoPluginTarget", nullptr);
    ASSERT_NE(canvas_, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return GetFileAttributesA((targetFolder_ + "\\" + e2e::kClicksFile).c_str()) !=
                                       INVALID_FILE_ATTRIBUTES; },
                          kWait))
        << "the target did not draw";
  }

  plugin_test::SntpResponder responder_;
  SYSTEMTIME startTime_ = {};
  ULONGLONG startTick_ = 0;
  HWND main_ = nullptr;
  test_support::ChildProcess target_;
  std::string targetFolder_;
  HWND targetTop_ = nullptr;
  HWND canvas_ = nullptr;
};

TEST_F(UserPath, FromAnEmptyFolderThroughEditingSavingRunningAndControllingARunToTheExit) {
  // 1. The first start in an empty folder.
  main_window::ProgramRun run("tarvo");
  const std::string folder = run.Folder();
  ASSERT_TRUE(run.Start());
  main_ = run.WaitForMainWindow(30000);
  ASSERT_NE(main_, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Text(C("编辑框1")) == "执行1"; }, 30000)) << "the editor's defaults";
  const DWORD program = run.Id();
  EXPECT_EQ(GetFileAttributesA((folder + "\\dm.dll").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  const DWORD skinAttributes = GetFileAttributesA((folder + "\\SkinH_EL.dll").c_str());
  ASSERT_NE(skinAttributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(skinAttributes & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(SendMessageA(C("选择夹1"), TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(Text(C("组合框1")), "找坐标|点");
  EXPECT_EQ(Text(C("组合框2")), "单击");
  EXPECT_EQ(Text(C("编辑框3")), "1000");
  EXPECT_EQ(Text(C("编辑框8")), "1");
  EXPECT_EQ(Text(C("编辑框6")).rfind("预设时间2026-03-04 10:00:", 0), 0u) << Text(C("编辑框6"));
  EXPECT_NE(test_support::FindProcessWindow(program, "TarvoBalloonTip", 5000), nullptr) << "the start hint";
  // The window starts partly off the screen, where no screenshot reaches: moved to the top left.
  SetWindowPos(main_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SaveScreenshot(main_, "e2e-1-first-start");
  ShowPage(C("选择夹1"), 1);
  SaveScreenshot(main_, "e2e-1-settings-page");

  // 2. The target program, below the main window.
  ASSERT_NO_FATAL_FAILURE(StartTarget());

  // 3. The drag target carried onto the target's canvas: that window and the point in it. Wine
  //    gives no process the pixels of another process's window through its device context, so
  //    the run's finds read the screen: the second drag, with "转至前台" set, binds the desktop
  //    and gives the point on the screen.
  ShowPage(C("选择夹1"), 0);
  POINT drop = {260, 150};
  ClientToScreen(canvas_, &drop);
  ASSERT_NO_FATAL_FAILURE(DragTargetTo(drop));
  EXPECT_EQ(Text(C("地址编辑框")),
            "句柄：" + std::to_string(reinterpret_cast<std::intptr_t>(canvas_)) + " 坐标：260|150");
  SaveScreenshot(main_, "e2e-2-picked");
  Press(C("选择框_前后台"));
  ASSERT_TRUE(PumpUntil([&] { return SendMessageA(C("选择框_前后台"), BM_GETCHECK, 0, 0) == BST_CHECKED; }, kWait));
  ASSERT_NO_FATAL_FAILURE(DragTargetTo(drop));
  EXPECT_EQ(Text(C("地址编辑框")), "句柄：" + std::to_string(reinterpret_cast<std::intptr_t>(GetDesktopWindow())) +
                                        " 坐标：" + Format("%d|%d", drop.x, drop.y));

  // 4. The steps: a point, the bitmap (chosen through the content field's dialog), the text (after
  //    the dictionary) and a text that is not shown.
  ShowPage(C("选择夹1"), 1);
  HWND list = C("超级列表框1");
  const std::string point = Format(kPointStepContentFormat, drop.x, drop.y);
  SetText(C("编辑框3"), "100");
  SetText(C("编辑框2"), point);
  Press(C("添加"));
  ASSERT_TRUE(PumpUntil([&] { return RowCount(list) == 1; }, kWait));

  SetText(C("组合框1"), "找位图|面");
  ASSERT_TRUE(ClickAt(CentreOnScreen(C("编辑框2"))));
  ASSERT_TRUE(ChooseInDialog(program, targetFolder_ + "\\" + e2e::kPictureFile)) << "no bitmap dialog";
  ASSERT_TRUE(PumpUntil([&] { return !Text(C("编辑框2")).empty(); }, kWait));
  const std::string pictureName = Text(C("编辑框2"));
  EXPECT_EQ(pictureName, e2e::kPictureFile);
  EXPECT_EQ(ReadWholeFile(folder + "\\tuwen\\" + e2e::kPictureFile), PictureBmp());
  Press(C("添加"));
  ASSERT_TRUE(PumpUntil([&] { return RowCount(list) == 2; }, kWait));

  Press(C("选择字库"));
  const std::string fontPath = targetFolder_ + "\\" + e2e::kFontFile;
  ASSERT_TRUE(ChooseInDialog(program, fontPath)) << "no dictionary dialog";
  ASSERT_TRUE(PumpUntil([&] { return Text(C("字库位置")) == fontPath; }, kWait)) << Text(C("字库位置"));
  EXPECT_EQ(ReadWholeFile(folder + "\\tuwen\\" + e2e::kFontFile), kFont);
  SetText(C("组合框1"), "找文字|线");
  for (const char* content : {kFoundText, kAbsentText}) {
    const int rows = RowCount(list);
    SetText(C("编辑框2"), content);
    Press(C("添加"));
    ASSERT_TRUE(PumpUntil([&] { return RowCount(list) == rows + 1; }, kWait));
  }
  SetText(C("编辑框8"), "2");
  const std::vector<std::vector<std::string>> steps = {
      {"1", "执行1", "找坐标|点", "单击", "100", point},
      {"2", "执行2", "找位图|面", "单击", "100", pictureName},
      {"3", "执行3", "找文字|线", "单击", "100", kFoundText},
      {"4", "执行4", "找文字|线", "单击", "100", kAbsentText},
  };
  EXPECT_EQ(Rows(list), steps);
  SaveScreenshot(main_, "e2e-3-steps");

  // 5. Saved into "fangan", the rows deleted one by one (a real click on the first row, then
  //    删除), the scheme opened again.
  Press(C("保存"));
  ASSERT_TRUE(ChooseInDialog(program, kSchemeName)) << "no save dialog";
  const std::string scheme = folder + "\\fangan\\" + kSchemeName;
  std::string expectedScheme;
  for (const auto& step : steps) {
    for (size_t i = 0; i < step.size(); ++i) expectedScheme += (i ? " " : "") + step[i];
    expectedScheme += "\r\n";
  }
  ASSERT_TRUE(PumpUntil([&] { return ReadWholeFile(scheme) == expectedScheme; }, kWait)) << ReadWholeFile(scheme);
  while (RowCount(list) > 0) {
    const int rows = RowCount(list);
    SetText(C("编辑框4"), "");
    // A click that only brings the window to the front may load nothing: click again.
    bool loaded = false;
    for (int attempt = 0; attempt < 3 && !loaded; ++attempt) {
      ASSERT_TRUE(ClickAt(RowOnScreen(list, 0)));
      loaded = PumpUntil([&] { return !Text(C("编辑框4")).empty(); }, 3000);
    }
    ASSERT_TRUE(loaded) << "the click loaded no step";
    Press(C("删除"));
    ASSERT_TRUE(PumpUntil([&] { return RowCount(list) == rows - 1; }, kWait));
  }
  Press(C("打开"));
  ASSERT_TRUE(ChooseInDialog(program, scheme)) << "no open dialog";
  ASSERT_TRUE(PumpUntil([&] { return RowCount(list) == 4; }, kWait));
  EXPECT_EQ(Rows(list), steps);
  SaveScreenshot(main_, "e2e-4-scheme-opened");

  // 6. The run: two passes of point, bitmap and text clicked on the target, the absent text
  //    reported in the status bar.
  const POINT pictureCentre = {e2e::kPictureX + kPictureWidth / 2, e2e::kPictureY + kPictureHeight / 2};
  const POINT textCentre = {e2e::kTextX + kTextWidth / 2, e2e::kTextY + kFontHeight / 2};
  const auto onCanvas = [](POINT p) { return Format("%d %d", p.x, p.y); };
  Press(C("按钮1"));
  ASSERT_TRUE(WaitForClicks(6)) << "clicks seen: " << Clicks().size();
  ASSERT_TRUE(PumpUntil([&] { return Lines(Text(C("编辑框5"))).size() == 6; }, kWait)) << Text(C("编辑框5"));
  const std::vector<std::string> pass = {"260 150", onCanvas(pictureCentre), onCanvas(textCentre)};
  std::vector<std::string> twoPasses = pass;
  twoPasses.insert(twoPasses.end(), pass.begin(), pass.end());
  EXPECT_EQ(Clicks(), twoPasses);
  std::vector<std::string> log;
  for (const char* loop : {"1", "2"}) {
    log.push_back("找坐标：" + point + " 找到坐标：" + point + " 第" + loop + "次循环");
    log.push_back("找坐标：" + pictureName + " 找到坐标：" + OnScreen(pictureCentre) + " 第" + loop + "次循环");
    log.push_back("找坐标：" + std::string(kFoundText) + " 找到坐标：" + OnScreen(textCentre) + " 第" + loop + "次循环");
  }
  std::string logText;  // the box was empty: now it holds the Log lines, byte for byte
  for (const std::string& line : log) logText += line + "\r\n";
  EXPECT_EQ(Text(C("编辑框5")), logText);
  EXPECT_EQ(StatusPart(C("状态条1"), 1), "找不到：" + std::string(kAbsentText) + "，请核实字库创建是否正确！");
  SaveScreenshot(main_, "e2e-5-after-run");
  SaveScreenshot(targetTop_, "e2e-5-target");

  // 7. Pause, resume and stop by the buttons; stop by Ctrl+Y; the scheduled start.
  SetText(C("编辑框8"), "100000");
  size_t clicks = Clicks().size();
  Press(C("按钮1"));
  ASSERT_TRUE(WaitForClicks(clicks + 2));
  Press(C("按钮4"));
  EXPECT_TRUE(ClicksStayAt(&clicks)) << "the run goes on while paused";
  Press(C("按钮5"));
  EXPECT_TRUE(WaitForClicks(clicks + 2)) << "the run did not resume";
  Press(C("按钮6"));
  EXPECT_TRUE(ClicksStayAt(&clicks)) << "the run goes on after 终止";

  Press(C("按钮1"));
  ASSERT_TRUE(WaitForClicks(clicks + 2));
  ASSERT_TRUE(Xdotool("key ctrl+y"));
  HWND box = test_support::FindProcessWindow(program, "#32770", kWait);
  ASSERT_NE(box, nullptr) << "no message box after Ctrl+Y";
  EXPECT_EQ(test_support::MessageBoxText(box), kStopMessage);
  SaveScreenshot(box, "e2e-6-ctrl-y");
  EXPECT_TRUE(ClicksStayAt(&clicks)) << "the run goes on after Ctrl+Y";
  test_support::CloseMessageBox(box);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(box); }, kWait));

  SetText(C("编辑框8"), "1");
  const std::string startAt = NetTimeOfDay(4);
  SetText(C("编辑框6"), "预设时间2026-03-04 " + startAt);
  Press(C("选择框_定时运行"));
  std::string countdown;
  EXPECT_TRUE(PumpUntil([&] {
    countdown = Text(C("标签7"));
    return countdown.rfind("剩余时间：", 0) == 0 && countdown.find(" 秒") != std::string::npos;
  }, kWait)) << countdown;
  EXPECT_EQ(Text(C("编辑框9")).rfind("现在时间2026-03-04 10:", 0), 0u) << Text(C("编辑框9"));
  EXPECT_EQ(Clicks().size(), clicks) << "started before its time";
  SaveScreenshot(main_, "e2e-7-countdown");
  EXPECT_TRUE(WaitForClicks(clicks + 3)) << "the scheduled start did not run at " << startAt;
  Press(C("选择框_定时运行"));
  EXPECT_TRUE(ClicksStayAt(&clicks));

  // 8. The exit button; a second start reuses the files beside the program.
  ShowPage(C("选择夹1"), 0);
  Press(C("按钮2"));
  DWORD exitCode = 1;
  ASSERT_TRUE(run.WaitForExit(kWait, &exitCode)) << "the program did not end";
  EXPECT_EQ(exitCode, 0u);
  const std::string plugin = folder + "\\dm.dll", skinLibrary = folder + "\\SkinH_EL.dll";
  ASSERT_TRUE(test_support::SetOldWriteTime(plugin));
  ASSERT_TRUE(test_support::SetOldWriteTime(skinLibrary));
  const ULONGLONG pluginTime = test_support::WriteTime(plugin), skinTime = test_support::WriteTime(skinLibrary);
  test_support::ChildProcess second;
  ASSERT_TRUE(second.Start(folder + "\\tarvo.exe", "", folder));
  main_ = test_support::FindProcessWindow(second.Id(), "TarvoMainWindow", 30000);
  ASSERT_NE(main_, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Text(C("编辑框1")) == "执行1"; }, 30000));
  EXPECT_EQ(test_support::WriteTime(plugin), pluginTime);
  EXPECT_EQ(test_support::WriteTime(skinLibrary), skinTime);
  EXPECT_EQ(RowCount(C("超级列表框1")), 0) << "no scheme opens by itself";
  Press(C("按钮2"));
  ASSERT_TRUE(second.WaitForExit(kWait, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
