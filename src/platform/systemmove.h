#pragma once

class QWidget;

// Starts the window manager's interactive move of `window` for a left press that is going on
// now on `handle` (a child of the window or the window itself). Where the window manager refuses,
// the window follows the mouse by itself until the button is released.
void StartSystemMove(QWidget *window, QWidget *handle);

// How many moves have been started since the program began (used by tests).
int SystemMoveCount();
