// The main window's creation (SetUpMainWindow, app/handlers.h) and its skin operations.
#pragma once

// Attaches skin number n (1 to 87) of the carried skin set to the program's windows; any other
// number removes the skin. Writes the skin library beside the program first when it is missing.
void ApplyStoredSkin(int skinNumber);

// Writes the skin library "SkinH_EL.dll" beside the program, hidden, when it is missing.
void DeploySkinLibrary();
