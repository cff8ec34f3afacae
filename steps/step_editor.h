// The step editor and the step list (handlers declared in app/handlers.h), and the names and texts
// that the scheme files share with them.
#pragma once

#include <string>

namespace steps {

extern const char kStepList[];        // "超级列表框1"
extern const char kContactCaption[];  // caption of the editor's and the scheme files' message boxes

// The folder under the program directory that receives the chosen dictionaries and bitmaps.
std::string PictureFolder();

// Writes the file whole (WriteWholeFile). When that fails, a message box with the contact caption
// names the file, and the result is false.
bool SaveWholeFile(const std::string& path, const std::string& bytes);

}  // namespace steps
