// The program entry of the conversion application and its start gate.
#pragma once

// True exactly when the main window created the format checker, the files cache and the
// universal converter and connected the converter's event sink. Written by the main window's
// constructor, read once by WinMain.
extern bool ConversionObjectsReady;

// Creates the application's modules and main window in their fixed order, then runs the
// message loop, or shows the fatal start report when the conversion components are missing.
// Exceptions are shown by the application object. Returns 0 in every case. The application
// object (`Application`) must exist; main makes it and frees it, with every module, afterwards.
int WinMain();
