#pragma once

#include <QList>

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

// Makes `window` transient for `parent` (WM_TRANSIENT_FOR): the window manager keeps it above
// `parent` in their layer and raises it along with `parent`, in the same restack. A window
// manager forgets the tie when `parent` is unmapped, and learns of a parent mapped after the
// window only from a fresh hint, so call it again whenever `parent` has been shown (the hint is
// written again on X11 only).
void SetTransientFor(QWidget *window, QWidget *parent);
