// The program's entry, its program-wide set-up and clean-up, and its module initialisers.
#pragma once

int RunProgram();      // the entry: returns 0 once the message loop has ended
// RunProgram up to the message loop: the runtime, the program-wide objects, the exit routine, the
// module initialisers and the main window (its created event runs here).
void StartProgram();
int InitGlobals();     // creates the program-wide objects; returns 0
void CleanUpGlobals(); // the exit routine: frees them; the runtime calls it once

int InitModuleOne();
int InitModuleTwo();
int InitModuleThree();
void RunModuleOneInitHook();
void RunModuleTwoInitHook();
void RunModuleThreeInitHook();

// Test builds only: when set, called with the name of each exit step as it runs
// ("ReleasePluginOnClose", "UnBindWindow", "ReleasePluginObject", "CleanUpGlobals"). The shipped
// program leaves it unset.
extern void (*exitStepObserver)(const char* step);

// Frees the current picture's path (CleanUpGlobals; globals.cpp).
void ClearCurrentPicturePath();
