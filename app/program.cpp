// The program's entry, its program-wide set-up and clean-up, and the two exit handlers.
#include "app/program.h"

#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/handlers.h"
#include "app/main_form.h"
#include "plugin/automation_plugin.h"
#include "plugin/setup.h"
#include "runtime/forms.h"

void (*exitStepObserver)(const char* step) = nullptr;

namespace {

void ObserveExitStep(const char* step) {
  if (exitStepObserver != nullptr) exitStepObserver(step);
}

void FreeTexts(std::vector<std::string>& texts) { std::vector<std::string>().swap(texts); }
void FreeText(std::string& text) { std::string().swap(text); }

// Both exit handlers, after the run has ended: the plugin unbound and released.
void UnbindAndReleasePlugin() {
  ObserveExitStep("UnBindWindow");
  if (pluginInstance != nullptr) pluginInstance->UnBindWindow();
  ObserveExitStep("ReleasePluginObject");
  ReleasePluginObject();
}

}  // namespace

int RunProgram() {
  StartProgram();
  rt::RunMessageLoop();
  return 0;
}

void StartProgram() {
  rt::StartRuntime();
  InitGlobals();
  rt::RegisterExitRoutine(CleanUpGlobals);
  InitModuleOne();
  InitModuleTwo();
  InitModuleThree();
  rt::LoadStartWindow(mainWindowForm);
}

int InitGlobals() {
  // The plugin class's constructor initialises COM on this (the UI) thread.
  pluginInstance = std::make_unique<AutomationPlugin>();
  pluginObject = std::make_unique<rt::ObjectVariable>();
  pointParts.clear();
  textContentParts.clear();
  textResultParts.clear();
  return 0;
}

void CleanUpGlobals() {
  ObserveExitStep("CleanUpGlobals");
  // Its destructor uninitialises COM once; OLE stays initialised until the runtime's own end.
  pluginInstance.reset();
  if (pluginObject != nullptr) rt::ClearObjectVariable(*pluginObject);
  pluginObject.reset();
  FreeTexts(pointParts);
  FreeTexts(textContentParts);
  FreeTexts(textResultParts);
  FreeText(textFindResult);
  FreeText(bitmapFindResult);
  ClearCurrentPicturePath();
  FreeText(pluginPath);
}

int InitModuleOne() {
  RunModuleOneInitHook();
  return 0;
}

int InitModuleTwo() {
  RunModuleTwoInitHook();
  return 0;
}

int InitModuleThree() {
  RunModuleThreeInitHook();
  return 0;
}

void RunModuleOneInitHook() {}
void RunModuleTwoInitHook() {}
void RunModuleThreeInitHook() {}

void ReleasePluginOnClose() {
  ObserveExitStep("ReleasePluginOnClose");
  EndRunForExit();
  UnbindAndReleasePlugin();
}

void ExitProgram() {
  EndRunForExit();
  UnbindAndReleasePlugin();
  rt::EndProgram(0);
}
