// Empty bodies of the handlers that are not built yet. Whoever builds one deletes its line here.
#include "app/handlers.h"
#include "app/plugin_link.h"
#include "app/program.h"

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
