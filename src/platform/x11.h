#pragma once

#include <QList>

#include <functional>

class QObject;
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

// The managed windows from bottom to top as the window manager stacks them (EWMH
// _NET_CLIENT_LIST_STACKING); empty when it does not say or without X11.
QList<quint32> StackingOrder();

// Calls `changed` on the event loop, once for a burst, whenever the window manager restacks its
// windows; the watch ends with `owner`. Does nothing without X11.
void WatchStacking(QObject *owner, std::function<void()> changed);

// Sends the program's pending requests to the X server now (X11 only).
void FlushDisplay();
