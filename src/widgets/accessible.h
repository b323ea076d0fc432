#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// Roles for assistive technology that the kit's widgets do not have by themselves: a form that is
// a window reads as a window, and a picture that acts as buttons reads as those buttons, each
// named and pressable (a screen reader's "press" does what a click does).
namespace accessible {

struct Button
{
    QString name;
    QRect rect; // in the picture's pixels; empty: the whole picture
    std::function<void()> press;
};

// Makes the factory known to Qt (once per process; later calls do nothing).
void install();

// `picture` reads as `buttons`: one alone makes the picture itself that button; several make it
// a group of them. An empty list takes the roles away again.
void setButtons(QWidget *picture, const QList<Button> &buttons);

} // namespace accessible
