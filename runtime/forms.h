// The runtime layer's window services: what the program's own code calls in place of a forms
// runtime. Thin wrappers over Win32; the program's window and its controls are addressed by their
// form names. Everything here runs on the UI thread unless its comment says otherwise.
//
// Texts are GBK byte strings (the ANSI code page); controls are ANSI windows.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace rt {

struct Form;  // a form description: runtime/form.h

// ---- Program lifetime ---------------------------------------------------------------------------

// Runs first: initialises OLE on the calling (UI) thread, takes the program directory from the
// program file's path, makes it the current directory and records the UI thread.
void StartRuntime();

// The program directory, without a trailing backslash.
const std::string& GetProgramDirectory();

// The full path of the program's file.
const std::string& GetProgramFile();

// The one routine run when the program ends, either way (RunMessageLoop returning, EndProgram).
void RegisterExitRoutine(void (*routine)());

// Creates the main window and its controls from the form, runs its created event while creating
// it, and shows it. When the window cannot be created: FatalRuntimeError("载入启动窗口失败").
void LoadStartWindow(const Form& form);

// Processes window messages until the program's last window has closed.
void RunMessageLoop();

// The main window once LoadStartWindow has created it (null before and after).
HWND GetMainWindow();

// Ends the program: from the first step no event handler runs any more; then the exit routine
// once, the runtime's own clean-up (OLE uninitialised last) and ExitProcess(exitCode).
[[noreturn]] void EndProgram(int exitCode);

// The normal end after RunMessageLoop has returned: as EndProgram(0), but returns to the caller
// with the exit code instead of exiting (so main can return it).
int FinishProgram();

// True once the program has begun to end; event dispatch checks it before every handler.
bool IsEnding();

// A fatal runtime error: a message box "运行时出错!", an empty line, "错误信息：" + message; then
// the process ends with exit code -1, without the exit routine. Any thread.
[[noreturn]] void FatalRuntimeError(const std::string& message);

// Call from a catch (...) block where an exception would leave a handler, a request or a thread:
// the exception becomes a fatal runtime error with its own text ("未知异常" when it has none). Any
// thread.
[[noreturn]] void FailOnEscapedException();

// ---- Controls by form name ("" names the main window) --------------------------------------------
// A name that the form does not have is a fault of the program: FatalRuntimeError. Once the window
// is gone, reads give 0, -1 or "" and writes do nothing.

HWND GetWindowHandle(const std::string& name);

std::string ReadText(const std::string& name);  // edit box, combo box's text field, label, ...
void WriteText(const std::string& name, const std::string& text);
// Adds `text` at the end of an edit box's text without reading or rewriting what it holds, so its
// cost does not grow with the box's text. The caret (and any selection) goes to the end, behind
// the new text, and the box scrolls to show it. A length limit without room for the text is
// lifted first (the form's edit boxes have none): the text afterwards is always the old text with
// all of `text` added.
void AppendText(const std::string& name, const std::string& text);
int ReadLeft(const std::string& name);
int ReadTop(const std::string& name);
int ReadWidth(const std::string& name);
int ReadHeight(const std::string& name);
void WriteWidth(const std::string& name, int width);
void WriteHeight(const std::string& name, int height);
bool ReadChecked(const std::string& name);
void WriteChecked(const std::string& name, bool checked);
int ReadCurrentRow(const std::string& name);              // -1 when no row is selected
void WriteCurrentRow(const std::string& name, int row);   // selects the row, gives it the focus,
                                                          // scrolls it into view
// The bytes of a JPEG, PNG, BMP, icon or cursor file; bytes that are none of these, and "", empty
// the box.
void WritePicture(const std::string& name, const std::string& fileBytes);
void WriteMousePointer(const std::string& name, const std::string& cursorFileBytes);
void WriteTimerInterval(const std::string& name, int milliseconds);          // 0 stops the timer
int ReadTimerInterval(const std::string& name);
int GetClientWidth();   // of the main window
int GetClientHeight();

// Report list (rows and columns count from 0; a row that does not exist reads as "").
int GetListItemCount(const std::string& list);
std::string GetListCellText(const std::string& list, int row, int column);
void SetListCellText(const std::string& list, int row, int column, const std::string& text);
int InsertListItem(const std::string& list, int position, const std::string& title);  // -1 appends
void DeleteListItem(const std::string& list, int row);  // nothing for a row that does not exist

// Holds the control's drawing while many of its rows or cells change: a list that draws every
// appended row as it comes spends far more on drawing than on the rows. When the hold ends, however
// its scope is left, the control draws again, all of it; where a row was made current during the
// hold (WriteCurrentRow), a report list then gives the focus to the row that is selected (that row,
// moved by any rows inserted or deleted before it meanwhile) and scrolls it into view. Holds of one
// control nest: only the end of the outermost one lets the control draw again.
class DrawingHeld {
 public:
  explicit DrawingHeld(const std::string& name);
  ~DrawingHeld();
  DrawingHeld(const DrawingHeld&) = delete;
  DrawingHeld& operator=(const DrawingHeld&) = delete;

 private:
  std::string name_;
  bool held_ = false;  // false when the control had no window
};

// Status bar: replaces the text of one part, counted from 0.
void SetStatusPartText(const std::string& statusBar, int part, const std::string& text);
std::string GetStatusPartText(const std::string& statusBar, int part);

// ---- Dialogs and waits -------------------------------------------------------------------------

// A task-modal message box without owner, one OK button and no icon for buttons 0.
int ShowMessageBox(const std::string& text, int buttons, const std::string& caption);

// Returns once at least `milliseconds` have passed, processing window messages (and UI-thread
// requests) meanwhile; 0 or less returns at once.
void DelayPumpingMessages(int milliseconds);

// ---- UI-thread requests ------------------------------------------------------------------------

// Runs the request on the UI thread and waits until it has run. Called on the UI thread, it runs
// the request at once. From another thread: when `abortEvent` is given and becomes signalled
// before the UI thread has taken the request, the request is withdrawn and false is returned.
// Requests run inside the UI thread's message processing, also inside modal loops and waits.
bool RunOnUiThread(const std::function<void()>& request, HANDLE abortEvent = nullptr);

// True on the UI thread.
bool IsUiThread();

// UI thread: waits up to `milliseconds` (INFINITE for no limit) for `object` to be signalled,
// running the UI-thread requests of other threads meanwhile but no other window message, so a
// worker that hands the UI thread a request while the UI thread waits for it cannot deadlock.
// Returns WAIT_OBJECT_0 or WAIT_TIMEOUT.
DWORD WaitRunningRequests(HANDLE object, DWORD milliseconds);

// ---- Global hot keys ---------------------------------------------------------------------------

// Registers a system-wide hot key for `window` and returns its identifier: 33001 for the first
// hot key of the process, one more for each further one; 0 when the system refuses the key.
// Modifier codes: 1 Ctrl, 2 Shift, 3 Ctrl+Shift, 4 Alt, 5 Ctrl+Alt, 6 Shift+Alt. Each press
// fires the feedback event of the control whose window is `receiver` with (identifier, 0).
int RegisterGlobalHotkey(HWND window, HWND receiver, int modifiers, int keyCode);

// ---- Declared DLL commands -----------------------------------------------------------------------

// The entry `entry` of `library`, resolved at the first call and kept. The library is loaded by its
// full path, never through the DLL search path: a bare name of a Windows library ("user32",
// "shlwapi.dll") only from the system directory; any other name (a library of the program's own,
// as "SkinH_EL.dll") from the program directory first, and a bare name that is not there from the
// system directory. When it cannot be resolved:
// FatalRuntimeError("无法找到指定DLL库文件“<library>”中的输出命令“<entry>”").
FARPROC ResolveDllCommand(const char* library, const char* entry);

template <typename Signature>
Signature* DllCommand(const char* library, const char* entry) {
  return reinterpret_cast<Signature*>(reinterpret_cast<void*>(ResolveDllCommand(library, entry)));
}

}  // namespace rt
