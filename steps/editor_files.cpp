#include "steps/editor_files.h"

#include <windows.h>

#include <memory>
#include <type_traits>

#include "runtime/forms.h"

namespace steps {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

struct SearchCloser {
  void operator()(HANDLE handle) const { FindClose(handle); }
};
using SearchHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, SearchCloser>;

FileHandle OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                    DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  HANDLE handle = CreateFileA(path.c_str(), access, share, nullptr, disposition, attributes, nullptr);
  return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// The attributes to overwrite a file with: an existing file keeps its hidden and system
// attributes (Windows refuses to overwrite such a file with other attributes); a new one is normal.
DWORD AttributesToKeep(const std::string& path) {
  const DWORD existing = GetFileAttributesA(path.c_str());
  if (existing == INVALID_FILE_ATTRIBUTES) return FILE_ATTRIBUTE_NORMAL;
  const DWORD kept = existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  return kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const FileHandle file = OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (!file) return std::nullopt;
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) return std::nullopt;
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!bytes.empty() && !ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
    return std::nullopt;
  bytes.resize(read);
  return bytes;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  if (path.empty()) return false;
  const FileHandle file = OpenFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS, AttributesToKeep(path));
  if (!file) return false;
  DWORD written = 0;
  return bytes.empty() ||
         (WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
          written == bytes.size());
}

bool MakeDirectory(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }

bool FindDirectoryEntry(const std::string& path) {
  WIN32_FIND_DATAA entry = {};
  HANDLE found = FindFirstFileA(path.c_str(), &entry);
  if (found == INVALID_HANDLE_VALUE) return false;
  const SearchHandle search(found);
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CopyFileTo(const std::string& source, const std::string& destination, int failIfExists) {
  return rt::DllCommand<decltype(::CopyFileA)>("kernel32", "CopyFileA")(source.c_str(), destination.c_str(),
                                                                         failIfExists) != 0;
}

}  // namespace steps
