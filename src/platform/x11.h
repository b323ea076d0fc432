#pragma once

class QWidget;

// Asks the window manager to keep the window out of the taskbar and the pager, or with `skip`
// false to give it its entries back (X11 only; elsewhere the utility window type alone keeps a
// window out). Works before the window is shown and while it is shown.
void SkipTaskbar(QWidget *window, bool skip = true);

// Whether an X server (or XWayland) accepts a connection on the display named by DISPLAY.
bool X11DisplayReachable();

// Whether the window manager holds the window minimized (X11 only; elsewhere the window's own
// state). Qt's idea of it can stay minimized after the window manager has restored the window.
bool Minimized(QWidget *window);
