/*
 * Turns a Qt mouse event into a button value and a bit mask of modifiers and held buttons.
 */
#pragma once

#include <QMouseEvent>

// Mouse arguments as the windows' handlers take them.
enum TMouseButton { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// Each value is a bit of its own, so states add up: Shift with the left button held is 1 + 8 = 9.
enum TShift {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64
};
using TShiftState = unsigned;

// On false `button` is left unset, so test the result before reading it.
inline bool MouseButtonOf(const QMouseEvent *event, TMouseButton &button)
{
    switch (event->button()) {
    case Qt::LeftButton:
        button = mbLeft;
        return true;
    case Qt::RightButton:
        button = mbRight;
        return true;
    case Qt::MiddleButton:
        button = mbMiddle;
        return true;
    default:
        return false;
    }
}

inline TShiftState ShiftStateOf(const QMouseEvent *event)
{
    TShiftState s = 0;
    const auto m = event->modifiers();
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    // buttons() already holds the button of a press, but no longer that of a release.
    if (event->buttons() & Qt::LeftButton)
        s |= ssLeft;
    if (event->buttons() & Qt::RightButton)
        s |= ssRight;
    if (event->buttons() & Qt::MiddleButton)
        s |= ssMiddle;
    if (event->type() == QEvent::MouseButtonDblClick)
        s |= ssDouble;
    return s;
}
