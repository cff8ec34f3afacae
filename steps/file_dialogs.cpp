#include "steps/file_dialogs.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "runtime/forms.h"
#include "runtime/text.h"

namespace steps {

const char kDefaultOpenTitle[] = "打开文件";
const char kDefaultOpenFilter[] = "所有文件(*.*)|*.*";
const char kDefaultSaveTitle[] = "保存文件";
const char kDefaultSaveFilter[] = "TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*";

namespace {

// OPENFILENAME_SIZE_VERSION_400A: the record up to and including lpTemplateName; 76 bytes in the
// 32-bit program (136 in a 64-bit one).
constexpr DWORD kRecordSize = offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR);
static_assert(sizeof(void*) != 4 || kRecordSize == 76, "the 32-bit record is 76 bytes");
constexpr DWORD kPathBufferSize = 512;
constexpr int kTitleBufferSize = 256;

// A text for a record member: null when empty.
const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

std::string GetCurrentDir() {
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  if (size == 0) return {};
  std::vector<char> buffer(size + 1);
  const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length == 0 || length >= buffer.size()) return {};
  return std::string(buffer.data(), length);
}

std::string RunFileDialog(FileDialogKind kind, HWND owner, const OptionalText& initialFolder,
                          const std::string& title, const std::string& filter, int filterIndex,
                          bool keepCurrentDirectory) {
  const std::string currentDirectory = GetCurrentDir();
  FileDialogRecord record(kind, owner, initialFolder, currentDirectory, title, filter, filterIndex);
  const BOOL chosen =
      kind == FileDialogKind::kOpen
          ? rt::DllCommand<decltype(::GetOpenFileNameA)>("Comdlg32", "GetOpenFileNameA")(record.Get())
          : rt::DllCommand<decltype(::GetSaveFileNameA)>("Comdlg32", "GetSaveFileNameA")(record.Get());
  if (!keepCurrentDirectory && !currentDirectory.empty()) SetCurrentDirectoryA(currentDirectory.c_str());
  return chosen ? record.ChosenPath() : std::string();
}

}  // namespace

std::string BuildFilterList(const std::string& filter) {
  const std::vector<std::string> pieces = rt::SplitText(filter, "|");
  if (pieces.empty()) return {};
  std::string list;
  for (const std::string& piece : pieces) {
    list += piece;
    list += '\0';
  }
  list += '\0';
  return list;
}

FileDialogRecord::FileDialogRecord(FileDialogKind kind, HWND owner, const OptionalText& initialFolder,
                                   const std::string& currentDirectory, const std::string& title,
                                   const std::string& filter, int filterIndex)
    : filterList_(BuildFilterList(filter)),
      file_(kPathBufferSize + 1, '\0'),
      fileTitle_(kPathBufferSize, ' '),
      initialFolder_(initialFolder ? *initialFolder : currentDirectory),
      title_(title) {
  record_.lStructSize = kRecordSize;
  record_.hwndOwner = owner;
  record_.lpstrFilter = filterList_.empty() ? nullptr : filterList_.c_str();
  record_.nFilterIndex = 1;
  record_.lpstrFile = file_.data();
  record_.nMaxFile = kPathBufferSize;
  record_.lpstrFileTitle = fileTitle_.data();  // 512 spaces, then the string's own zero byte
  record_.nMaxFileTitle = kPathBufferSize;
  record_.lpstrInitialDir = OrNull(initialFolder_);
  record_.lpstrTitle = OrNull(title_);
  if (kind == FileDialogKind::kSave) {
    record_.nFilterIndex = filterIndex == 0 ? 1 : filterIndex;
    record_.lpstrDefExt = defaultExtension_.c_str();  // an empty text, not null
  }
}

std::string FileDialogRecord::ChosenPath() const { return std::string(file_.c_str()); }

std::string ShowOpenFileDialog(HWND owner, const OptionalText& initialFolder, const OptionalText& title,
                               const OptionalText& filter, bool keepCurrentDirectory) {
  return RunFileDialog(FileDialogKind::kOpen, owner, initialFolder, title.value_or(kDefaultOpenTitle),
                       filter.value_or(kDefaultOpenFilter), 0, keepCurrentDirectory);
}

std::string ShowSaveFileDialog(HWND owner, const OptionalText& initialFolder, const OptionalText& title,
                               const OptionalText& filter, int filterIndex, bool keepCurrentDirectory) {
  return RunFileDialog(FileDialogKind::kSave, owner, initialFolder, title.value_or(kDefaultSaveTitle),
                       filter.value_or(kDefaultSaveFilter), filterIndex, keepCurrentDirectory);
}

std::string ExtractFileTitle(const std::string& path, bool keepExtension) {
  if (path.empty()) return {};  // GetFileTitleA has no file to name
  std::string title(kTitleBufferSize, ' ');
  const short result =
      rt::DllCommand<decltype(::GetFileTitleA)>("Comdlg32.dll", "GetFileTitleA")(path.c_str(), title.data(),
                                                                                   kTitleBufferSize);
  if (result != 0) return {};
  title.resize(std::min(title.size(), title.find('\0')));
  if (!keepExtension) title.resize(title.size() - GetPathExtension(title).size());
  return title;
}

std::string GetPathExtension(const std::string& path) {
  if (path.empty()) return {};
  const char* extension =
      rt::DllCommand<decltype(::PathFindExtensionA)>("shlwapi.dll", "PathFindExtensionA")(path.c_str());
  return extension ? std::string(extension) : std::string();
}

bool IsDirectory(const std::string& path) {
  if (path.empty()) return false;
  return rt::DllCommand<decltype(::PathIsDirectoryA)>("shlwapi.dll", "PathIsDirectoryA")(path.c_str()) != 0;
}

}  // namespace steps
