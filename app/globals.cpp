// The program-wide variables (globals.h).
#include "app/globals.h"

#include <mutex>

#include "plugin/automation_plugin.h"

std::unique_ptr<AutomationPlugin> pluginInstance;

HANDLE workerThreadHandle = nullptr;
int pluginResultSink = 0;
int loopNumber = 0;
std::vector<std::string> pointParts;
std::vector<std::string> textContentParts;
std::vector<std::string> textResultParts;
std::string textFindResult;
std::string bitmapFindResult;
int hotkeyId = 0;
int mainWindowHandle = 0;
std::string pluginPath;
int pickedWindowHandle = 0;

namespace {
// Kept in this file's unnamed namespace, so only the three functions below reach the path, each
// under this lock.
std::mutex currentPictureLock;
std::string currentPicturePath;
}  // namespace

std::string CurrentPicturePath() {
  std::lock_guard<std::mutex> hold(currentPictureLock);
  // Returns a copy taken while the lock is held, so the caller keeps a whole text even if the UI
  // thread replaces the path at once.
  return currentPicturePath;
}

void SetCurrentPicturePath(const std::string& path) {
  std::lock_guard<std::mutex> hold(currentPictureLock);
  currentPicturePath = path;
}

void ClearCurrentPicturePath() {
  std::lock_guard<std::mutex> hold(currentPictureLock);
  std::string().swap(currentPicturePath);
}
