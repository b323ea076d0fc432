#pragma once

// Where the X server has a window, which can lag behind what Qt reports: QWidget::pos() gives the
// position asked for at once, while the window manager may still be placing the window
// elsewhere. A pointer press meant for the window must wait for this one.

#include <QPoint>

class QWidget;

// The window's place on the screen as the server has it; (-1, -1) when it cannot be read.
QPoint serverPosition(const QWidget *window);
