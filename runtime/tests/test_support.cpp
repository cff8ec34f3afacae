/*
 * Helpers that let Wine tests drive real windows and processes. Message pumping and timed polling
 * on GetTickCount underlie the waiting helpers: PumpUntil, FindProcessWindow and MovePointer all
 * loop until a condition holds or their time runs out. File helpers turn build paths into Wine
 * paths, make per-test folders and read or age file times, and SaveScreenshot writes a window's
 * screen area into the artifacts folder. ChildProcess owns one process handle from Start to
 * destruction, and the window search functions share a WindowSearch record with their enumeration
 * callbacks.
 */
#include "runtime/tests/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace test_support {

// With 0 ms the queue is drained exactly once, since the loop test 0 < 0 fails; otherwise each
// round sleeps up to 10 ms for new input instead of spinning. The unsigned subtraction keeps
// working across a tick counter wrap.
void PumpMessages(int milliseconds) {
  DWORD start = GetTickCount();
  do {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (milliseconds > 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (GetTickCount() - start < static_cast<DWORD>(milliseconds));
}

// The condition is checked after each drain and before the time test, so a condition already true
// succeeds even with a timeout of 0.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
  DWORD start = GetTickCount();
  for (;;) {
    PumpMessages();
    if (condition()) return true;
    if (GetTickCount() - start >= static_cast<DWORD>(timeoutMilliseconds)) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::string ArtifactsFolder() {
  const char* folder = std::getenv("TARVO_ARTIFACTS");
  // An empty variable counts the same as an unset one.
  if (folder == nullptr || *folder == '\0') return ".";
  std::string path = WindowsPath(folder);
  // The folder may already exist; the result of the call is not checked.
  CreateDirectoryA(path.c_str(), nullptr);
  return path;
}

// Copies from the screen DC at the window's screen rectangle, so it captures whatever is visible
// there, including windows overlapping it.
bool SaveScreenshot(HWND window, const std::string& name) {
  RECT place;
  if (!GetWindowRect(window, &place)) return false;
  int width = place.right - place.left, height = place.bottom - place.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as BMP files are
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
  // Makes sure the BitBlt has reached the section's bits before fwrite reads them.
  GdiFlush();
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
  DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) / 4) * 4;
  DWORD imageSize = stride * static_cast<DWORD>(height);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  // A 24-bit image has no colour table, so the pixels follow the two headers directly.
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + imageSize;
  std::string path = ArtifactsFolder() + "\\" + name + ".bmp";
  bool written = false;
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    written = std::fwrite(&file, sizeof file, 1, out) == 1 &&
              std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
              std::fwrite(bits, imageSize, 1, out) == 1;
    std::fclose(out);
  }
  // The bitmap must be deselected from the memory DC before it can be deleted.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return written;
}

// Wine's Z: drive maps the Unix root, so "/tmp/a" becomes "Z:\tmp\a"; relative and Windows paths
// are returned unchanged.
std::string WindowsPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string converted = "Z:" + path;
  for (char& c : converted) {
    if (c == '/') c = '\\';
  }
  return converted;
}

std::string NewTempFolder(const std::string& tag) {
  char base[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, base);
  // The start value varies by time and process, and each name that already exists moves on to the
  // next number.
  for (unsigned attempt = GetTickCount() ^ GetCurrentProcessId();; ++attempt) {
    std::string folder = std::string(base) + "tarvo-" + tag + "-" + std::to_string(attempt);
    if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return folder;
  }
}

bool CopyFileTo(const std::string& from, const std::string& to) {
  // Only the source is converted, so `to` must already be a Windows path; FALSE lets an existing
  // target be overwritten.
  return CopyFileA(WindowsPath(from).c_str(), to.c_str(), FALSE) != FALSE;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ULONGLONG WriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  // Joins the two halves of the FILETIME into one 64-bit count, so values compare directly.
  return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool SetOldWriteTime(const std::string& path) {
  // Only attribute-writing access is requested, and the null creation and access times are left as
  // they are.
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const FILETIME old = {0, 0x01C00000};  // the 1990s
  const bool set = SetFileTime(file, nullptr, nullptr, &old) != FALSE;
  CloseHandle(file);
  return set;
}

// Killing first means destroying the object never leaves a child running.
ChildProcess::~ChildProcess() {
  Kill();
  if (process_ != nullptr) CloseHandle(process_);
}

bool ChildProcess::Start(const std::string& program, const std::string& arguments, const std::string& folder,
                         const std::vector<std::pair<std::string, std::string>>& environment) {
  // The child inherits this process's environment, since no environment block is passed, so each
  // variable is set here and the prior value is recorded; "\x01" marks one that was unset and is
  // removed again afterwards.
  std::vector<std::pair<std::string, std::string>> saved;
  for (const auto& variable : environment) {
    char old[4096];
    DWORD length = GetEnvironmentVariableA(variable.first.c_str(), old, sizeof old);
    saved.emplace_back(variable.first, length > 0 && length < sizeof old ? std::string(old, length) : std::string("\x01"));
    SetEnvironmentVariableA(variable.first.c_str(), variable.second.c_str());
  }
  // The program is quoted so a path with spaces stays one word.
  std::string commandLine = "\"" + WindowsPath(program) + "\" " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                folder.empty() ? nullptr : folder.c_str(), &startup, &info);
  // Restored whether or not the start succeeded.
  for (const auto& variable : saved) {
    SetEnvironmentVariableA(variable.first.c_str(), variable.second == "\x01" ? nullptr : variable.second.c_str());
  }
  if (!started) return false;
  // Only the process handle is kept; the thread handle is not needed.
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  id_ = info.dwProcessId;
  return true;
}

bool ChildProcess::WaitForExit(int timeoutMilliseconds, DWORD* exitCode) {
  if (process_ == nullptr) return false;
  // False both when nothing was started and when the wait times out; the exit code is only written
  // on success.
  if (WaitForSingleObject(process_, static_cast<DWORD>(timeoutMilliseconds)) != WAIT_OBJECT_0) return false;
  GetExitCodeProcess(process_, exitCode);
  return true;
}

void ChildProcess::Kill() {
  // A zero-timeout wait that times out means the child is still running; a child that has already
  // ended is left alone.
  if (process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_, 99);
    // Waits up to 5 s so the child is gone before the handle is closed or the test goes on; 99 is
    // its exit code.
    WaitForSingleObject(process_, 5000);
  }
}

namespace {

// Passed through LPARAM to the enumeration callbacks; found stays null until one matches.
struct WindowSearch {
  DWORD processId;
  const char* className;
  std::string text;
  bool byText;
  HWND found;
};

// Class names compare case-insensitively, text compares exactly; both are read into fixed buffers,
// so longer names or texts are cut short.
bool Matches(HWND window, const WindowSearch& search) {
  char className[256] = {};
  GetClassNameA(window, className, sizeof className);
  if (lstrcmpiA(className, search.className) != 0) return false;
  if (!search.byText) return true;
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return search.text == text;
}

// Returning FALSE stops EnumWindows at the first visible match of the process.
BOOL CALLBACK FindTopLevel(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != search->processId || !IsWindowVisible(window) || !Matches(window, *search)) return TRUE;
  search->found = window;
  return FALSE;
}

BOOL CALLBACK FindChild(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  if (!Matches(window, *search)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

HWND FindProcessWindow(DWORD processId, const char* className, int timeoutMilliseconds) {
  DWORD start = GetTickCount();
  for (;;) {
    WindowSearch search = {processId, className, "", false, nullptr};
    // Enumerates afresh each round, since the window may not exist yet; messages are pumped
    // between rounds.
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    if (GetTickCount() - start >= static_cast<DWORD>(timeoutMilliseconds)) return nullptr;
    PumpMessages();
    Sleep(20);
  }
}

HWND FindChildWindow(HWND parent, const char* className, const std::string& text) {
  WindowSearch search = {0, className, text, true, nullptr};
  // EnumChildWindows visits descendants at every depth.
  EnumChildWindows(parent, FindChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string MessageBoxText(HWND box) {
  // The message box's text is its static control with the identifier 0xFFFF.
  HWND text = GetDlgItem(box, 0xFFFF);
  // No such control gives "".
  if (text == nullptr) return "";
  char buffer[2048] = {};
  GetWindowTextA(text, buffer, sizeof buffer);
  return buffer;
}

// Posted, so it returns at once; the box closes when its own thread handles the message.
void CloseMessageBox(HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); }

bool MovePointer(POINT point) {
  const auto there = [&] {
    POINT now;
    // Success requires the exact point, not just nearness.
    return GetCursorPos(&now) && now.x == point.x && now.y == point.y;
  };
  return Xdotool("mousemove " + std::to_string(point.x) + " " + std::to_string(point.y)) && PumpUntil(there, 5000);
}

// Returns as soon as xdotool is started; both handles are closed without waiting, so callers poll
// for the effect.
bool Xdotool(const std::string& arguments) {
  std::string command = "start.exe /unix /usr/bin/xdotool " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace test_support
