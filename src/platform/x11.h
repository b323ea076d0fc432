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

// Keeps the position Qt holds for each top-level window in line with the X server (X11 only;
// calls after the first for the same application object do nothing). Qt takes a window's position
// from the window manager's notices and, for the server's own, asks the server as it handles the
// notice; a window manager that asks the server to place the window's frame after that, and has
// nothing to tell since the window lies where it asked to be, leaves Qt with the frame's first
// place (often 0,0). Qt then places drops, popups and mapToGlobal wrongly. Whenever a window is
// exposed, its place is read from the server and, when Qt's differs, handed to Qt as the window
// manager's notice would; nothing moves and the window manager is not asked.
void KeepServerPositions();
