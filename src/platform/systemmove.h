#pragma once

#include <QPoint>

class QWidget;

// Starts the interactive move of `window` for a left press that is going on now on `handle` (a
// child of the window or the window itself) at `pressAt` (handle coordinates): the window follows
// the mouse until the button is released, keeping the point pressed under the mouse.
void StartSystemMove(QWidget *window, QWidget *handle, QPoint pressAt);

// How many moves have been started since the program began (used by tests).
int SystemMoveCount();
