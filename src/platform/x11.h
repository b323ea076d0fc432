#pragma once

class QWidget;

// Asks the window manager to keep the window out of the taskbar and the pager (X11 only;
// elsewhere the utility window type alone does it).
void SkipTaskbar(QWidget *window);

// Whether an X server (or XWayland) accepts a connection on the display named by DISPLAY.
bool X11DisplayReachable();
