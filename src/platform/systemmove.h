#pragma once

class QWidget;

// Starts the interactive move of `window` for a left press that is going on now on `handle` (a
// child of the window or the window itself): the window follows the mouse until the button is
// released.
void StartSystemMove(QWidget *window, QWidget *handle);

// How many moves have been started since the program began (used by tests).
int SystemMoveCount();
