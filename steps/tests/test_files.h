// Real files and folders for the editor's tests, under a folder of the test program's own beside
// the program (so tests of other programs never see them).
#pragma once

#include <optional>
#include <string>

namespace steps::testkit {

// The directory of the test program, without a trailing backslash.
std::string ProgramFolder();

// The current directory when the test program started.
std::string StartDirectory();

// <program folder>\<program name>_files\<relative>, emptied (files and folders) or created.
std::string MakeCleanFolder(const std::string& relative);

// Removes a folder with everything in it; nothing when it does not exist.
void RemoveFolder(const std::string& path);

void WriteFile(const std::string& path, const std::string& bytes);
std::optional<std::string> ReadFile(const std::string& path);

}  // namespace steps::testkit
