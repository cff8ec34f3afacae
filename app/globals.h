// Program-wide variables: zero or empty at start. InitGlobals creates the owned objects and
// CleanUpGlobals frees them (app/program.cpp). Each is written and read by the handlers named in
// its comment; a variable that the worker thread reads says how it stays safe.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class AutomationPlugin;  // plugin/automation_plugin.h

extern std::unique_ptr<AutomationPlugin> pluginInstance;  // the one instance; every plugin call

extern HANDLE workerThreadHandle;  // thread of the last started run (StartRun); null before
extern int pluginResultSink;     // results nobody reads (SetDict, SetPath)
extern int loopNumber;           // the run's current pass, from 1
extern std::vector<std::string> pointParts;        // the run's working arrays
extern std::vector<std::string> textContentParts;
extern std::vector<std::string> textResultParts;
extern std::string textFindResult;    // last FindStrE result
extern std::string bitmapFindResult;  // last FindPicE result
extern int hotkeyId;                  // identifier of the stop hot key; 0 when refused
extern int mainWindowHandle;          // the main window's handle
extern std::string pluginPath;        // GetDir(0) at set-up
extern int pickedWindowHandle;        // the last picked window

// The path of the picture that bitmap steps search. Written on the UI thread, read by the run:
// read and written only through these two, which never hand out a half-replaced text.
std::string CurrentPicturePath();
void SetCurrentPicturePath(const std::string& path);
