// The steps of the process's start-up and shutdown.
#pragma once
#include <os2.h>

void StartUp(void);  // everything up to the message loop
// Shows the message (none for 0), ends the window system and the process
// with exit code 1.
void FailStartUp(ULONG messageId, BOOL withSystemError);
void CreateMainWindows(void);  // frame, client (whose creation runs the first tick), frame controls
// Frame and client on the screen of now, whatever the profile held.
void FitPlacementsToScreen(void);
void PlaceAndShowWindows(void);
// Reads both placements for the exit, those of the restored frame when it
// is maximised.
void StoreRestoredPlacement(void);
void StoreStatistics(void);  // the nine writes of every normal exit
void ShutDown(void);         // ends the process with exit code 0
