// The system's open and save dialogs, and three path helpers. Each Windows function is one of the
// program's declared DLL commands. UI thread only; nothing is kept between calls.
//
// Optional texts: std::nullopt is "omitted" (the operation's default), while a text given empty
// stays empty and goes to Windows as a null pointer.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <optional>
#include <string>

namespace steps {

using OptionalText = std::optional<std::string>;

extern const char kDefaultOpenTitle[];   // "打开文件"
extern const char kDefaultOpenFilter[];  // "所有文件(*.*)|*.*"
extern const char kDefaultSaveTitle[];   // "保存文件"
extern const char kDefaultSaveFilter[];  // "TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*"

// The dialogs' filter list: the pieces of the filter text split at "|", each followed by a zero
// byte, and one more zero byte at the end. A filter without a piece gives "" (no list).
std::string BuildFilterList(const std::string& filter);

enum class FileDialogKind { kOpen, kSave };

// The dialog record in its 76-byte form (OPENFILENAME_SIZE_VERSION_400A: the members up to and
// including lpTemplateName; 136 bytes in a 64-bit build) with the buffers and texts it points
// into; made for one call. `title` and `filter` are the texts after their defaults; an omitted
// `initialFolder` stands for `currentDirectory`; `filterIndex` is used by the save dialog, where 0
// counts as 1.
class FileDialogRecord {
 public:
  FileDialogRecord(FileDialogKind kind, HWND owner, const OptionalText& initialFolder,
                   const std::string& currentDirectory, const std::string& title, const std::string& filter,
                   int filterIndex);
  FileDialogRecord(const FileDialogRecord&) = delete;
  FileDialogRecord& operator=(const FileDialogRecord&) = delete;

  OPENFILENAMEA* Get() { return &record_; }
  const OPENFILENAMEA& Record() const { return record_; }
  // The file-name buffer up to its first zero byte.
  std::string ChosenPath() const;

 private:
  std::string filterList_;
  std::string file_;
  std::string fileTitle_;
  std::string initialFolder_;
  std::string title_;
  std::string defaultExtension_;
  OPENFILENAMEA record_ = {};
};

// Shows the open dialog; the chosen path, or "" when the user cancels or the dialog fails. The
// current directory is put back afterwards unless keepCurrentDirectory is true.
std::string ShowOpenFileDialog(HWND owner, const OptionalText& initialFolder = std::nullopt,
                               const OptionalText& title = std::nullopt, const OptionalText& filter = std::nullopt,
                               bool keepCurrentDirectory = false);

// As ShowOpenFileDialog with the save dialog's defaults; filterIndex 0 starts on the first filter.
std::string ShowSaveFileDialog(HWND owner, const OptionalText& initialFolder = std::nullopt,
                               const OptionalText& title = std::nullopt, const OptionalText& filter = std::nullopt,
                               int filterIndex = 0, bool keepCurrentDirectory = false);

// The file's title as GetFileTitleA gives it, without its last extension unless keepExtension;
// "" when GetFileTitleA fails.
std::string ExtractFileTitle(const std::string& path, bool keepExtension = false);

// The extension of the path's last component with its ".", or "" when it has none.
std::string GetPathExtension(const std::string& path);

// True when the path names an existing directory.
bool IsDirectory(const std::string& path);

}  // namespace steps
