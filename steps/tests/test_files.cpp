/*
 * Gives the editor's tests real paths: the test program's own folder, the directory it started in,
 * and a scratch tree named <folder>\<program name>_files. MakeCleanFolder builds that tree one
 * level at a time and empties only its last level. RemoveFolder deletes depth-first, clearing
 * attributes before each delete. WriteFile and ReadFile move raw bytes with no newline
 * translation, and ReadFile gives nothing when the file cannot be opened.
 */
#include "steps/tests/test_files.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace steps::testkit {
namespace {

std::string ProgramPath() {
  char path[MAX_PATH] = {};
  // A null module gives the running executable's full path; the buffer holds at most MAX_PATH
  // characters.
  GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

// Captured during static initialisation, before any test can change the current directory.
const std::string startDirectory = [] {
  char buffer[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof buffer, buffer);
  return std::string(buffer);
}();

}  // namespace

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  // Cuts at the last backslash, so C:\t\x.exe gives C:\t.
  return path.substr(0, path.rfind('\\'));
}

std::string StartDirectory() { return startDirectory; }

void RemoveFolder(const std::string& path) {
  WIN32_FIND_DATAA entry = {};
  HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      // Skipping "." and ".." keeps the recursion from revisiting this folder or its parent.
      if (name == "." || name == "..") continue;
      const std::string child = path + "\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveFolder(child);
      } else {
        // A read-only attribute would make DeleteFileA fail, so it is cleared first.
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  // Removes the folder once it is empty; for a path that does not exist every call simply fails.
  RemoveDirectoryA(path.c_str());
}

std::string MakeCleanFolder(const std::string& relative) {
  std::string program = ProgramPath();
  // Drops the folder, then the extension: C:\t\scheme_test.exe gives scheme_test, and the base
  // becomes C:\t\scheme_test_files.
  program = program.substr(program.rfind('\\') + 1);
  program = program.substr(0, program.rfind('.'));
  const std::string base = ProgramFolder() + "\\" + program + "_files";
  CreateDirectoryA(base.c_str(), nullptr);
  std::string path = base;
  std::istringstream parts(relative);
  // CreateDirectoryA makes only one level per call, so each part is created in turn; a level that
  // already exists just fails the call.
  for (std::string part; std::getline(parts, part, '\\');) {
    path += "\\" + part;
    CreateDirectoryA(path.c_str(), nullptr);
  }
  // Empty the last folder only.
  RemoveFolder(path);
  CreateDirectoryA(path.c_str(), nullptr);
  return path;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // Binary mode writes CR LF and zero bytes exactly as given.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace steps::testkit
