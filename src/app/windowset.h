#pragma once

class TfrmVelloren;
class TfrmAbout;
class TfrmMovie;
class TfrmCtlLeft;
class TfrmCtlMiddle;
class TfrmCtlRight;

// The program's six windows, each created once at start-up and reached through its pointer.
extern TfrmVelloren *frmVelloren;
extern TfrmAbout *frmAbout;
extern TfrmMovie *frmMovie;
extern TfrmCtlLeft *frmCtlLeft;
extern TfrmCtlMiddle *frmCtlMiddle;
extern TfrmCtlRight *frmCtlRight;

// Creates the windows in their fixed order: the main window (shown at once, centred), then, once
// it has painted, the About, preview and the three transport windows, all hidden, and connects
// them. While it waits for that paint, events other than the user's input run; a close of the
// main window among them ends the start there. Returns false when the main window closed itself
// while it was being built.
bool CreateWindowSet();
// Runs the program's event loop until the main window closes; returns at once when it closed
// during the start.
void RunWindowSet();
// Whether all six windows exist.
bool WindowSetComplete();
// Destroys the six windows, the main window first; the pointers become null.
void DestroyWindowSet();
