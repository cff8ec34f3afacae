// Declared DLL commands: resolved once, by the library's full path, never through the DLL search
// path. Any thread.
#include <windows.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "runtime/forms.h"
#include "runtime/internal.h"

namespace rt {
namespace {

std::mutex commandsLock;
std::map<std::pair<std::string, std::string>, FARPROC> commands;
std::map<std::string, HMODULE> libraries;

bool IsAbsolutePath(const std::string& path) {
  return (path.size() > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) ||
         (path.size() > 1 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/'));
}

bool FileIsThere(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string SystemDirectory() {
  char buffer[MAX_PATH] = {};
  UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
  return std::string(buffer, length < MAX_PATH ? length : 0);
}

// Libraries of Windows itself, by their names without ".dll".
const char* const kSystemLibraries[] = {
    "advapi32", "comctl32", "comdlg32", "crypt32", "gdi32",  "imm32",   "kernel32", "msimg32",
    "msvcrt",   "ntdll",    "ole32",    "oleaut32", "psapi", "shell32", "shlwapi",  "urlmon",
    "user32",   "uxtheme",  "version",  "wininet",  "winmm", "ws2_32",
};

bool IsSystemLibrary(const std::string& library) {
  std::string name = library;
  if (name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".dll") == 0) name.resize(name.size() - 4);
  for (const char* systemLibrary : kSystemLibraries) {
    if (lstrcmpiA(name.c_str(), systemLibrary) == 0) return true;
  }
  return false;
}

bool LibraryIsIn(const std::string& path) { return FileIsThere(path) || FileIsThere(path + ".dll"); }

// The full path the library is loaded from. A bare name of a Windows library ("user32",
// "shlwapi.dll") comes from the system directory alone, so that a file of that name put beside the
// program is never loaded in its place. Any other name is one of the program's own libraries (the
// skin library): it is looked for in the program directory first, and a bare name that is not
// there in the system directory.
std::string LibraryPath(const std::string& library) {
  if (IsAbsolutePath(library)) return library;
  const bool bareName = library.find_first_of("\\/") == std::string::npos;
  const std::string inSystem = SystemDirectory() + "\\" + library;
  if (bareName && IsSystemLibrary(library)) return inSystem;
  const std::string besideProgram = GetProgramDirectory() + "\\" + library;
  if (bareName && !LibraryIsIn(besideProgram) && LibraryIsIn(inSystem)) return inSystem;
  return besideProgram;
}

HMODULE LoadLibraryOnce(const std::string& library) {
  auto found = libraries.find(library);
  if (found != libraries.end()) return found->second;
  HMODULE module = LoadLibraryExA(LibraryPath(library).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module != nullptr) libraries.emplace(library, module);
  return module;
}

}  // namespace

FARPROC ResolveDllCommand(const char* library, const char* entry) {
  {
    std::lock_guard<std::mutex> hold(commandsLock);
    auto key = std::make_pair(std::string(library), std::string(entry));
    auto found = commands.find(key);
    if (found != commands.end()) return found->second;
    HMODULE module = LoadLibraryOnce(library);
    FARPROC address = module != nullptr ? GetProcAddress(module, entry) : nullptr;
    if (address != nullptr) {
      commands.emplace(key, address);
      return address;
    }
  }
  FatalRuntimeError(std::string("无法找到指定DLL库文件“") + library + "”中的输出命令“" + entry + "”");
}

namespace internal {

void FreeDllCommandLibraries() {
  std::lock_guard<std::mutex> hold(commandsLock);
  commands.clear();
  for (auto& library : libraries) FreeLibrary(library.second);
  libraries.clear();
}

}  // namespace internal
}  // namespace rt
