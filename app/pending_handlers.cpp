// Empty bodies of the handlers that are not built yet. Whoever builds one deletes its line here.
#include "app/handlers.h"
#include "app/plugin_link.h"
#include "app/program.h"

void SetUpMainWindow() {}
void ShowHelpPage() {}
void NavigateToAddress() {}

void LoadStepIntoEditor() {}
void AddOrUpdateStep() {}
void DeleteStep() {}
void PromptStepContent(int, int, int) {}
void ChooseDictionary() {}
void ChooseCurrentPicture(int, int, int) {}
void SaveScheme() {}
void OpenScheme() {}

void ToggleScheduledStart() {}
void CheckScheduledStart() {}
void BeginTargetDrag(int, int, int) {}
void PickTargetWindow(int, int, int) {}

// Until plugin/setup.h builds it: empties the Plugin object.
void ReleasePluginObject() {
#if TARVO_HAS_PLUGIN
  if (pluginObject != nullptr) rt::ClearObjectVariable(*pluginObject);
#endif
}
