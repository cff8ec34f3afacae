// Every event handler that the main window's form binds, by the name the form gives it. Each is
// built in the file of its subsystem.
#pragma once

// Main window (app/)
void SetUpMainWindow();        // created
void ReleasePluginOnClose();   // about to be destroyed
void LayOutMainWindow();       // size changed
void ExitProgram();            // 按钮2
void ShowHelpPage();           // 按钮3
void NavigateToAddress();      // 按钮7

// The run and its control (steps/)
void StartRun();                                   // 按钮1
void PauseRun();                                   // 按钮4
void ResumeRun();                                  // 按钮5
void StopRun();                                    // 按钮6
void StopRunByHotkey(int hotkeyIdentifier, int);   // 标签2's feedback event

// Step list and editor, scheme files (steps/)
void LoadStepIntoEditor();                   // 超级列表框1, left click
void AddOrUpdateStep();                      // 添加
void DeleteStep();                           // 删除
void PromptStepContent(int x, int y, int keys);    // 编辑框2, left button released
void ChooseDictionary();                     // 选择字库
void ChooseCurrentPicture(int x, int y, int keys); // 图片框2, left button pressed
void SaveScheme();                           // 保存
void OpenScheme();                           // 打开

// Scheduled start and target picker (steps/)
void ToggleScheduledStart();                 // 选择框_定时运行, clicked
void CheckScheduledStart();                  // 时钟3, timer
void BeginTargetDrag(int x, int y, int keys);    // 图片框1, left button pressed
void PickTargetWindow(int x, int y, int keys);   // 图片框1, left button released

// Called by the exit paths (ExitProgram, ReleasePluginOnClose) first: a run that is going or held
// ends, and its worker thread has finished, before the plugin is released (steps/).
void EndRunForExit();
