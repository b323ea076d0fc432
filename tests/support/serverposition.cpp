/*
 * Asks the xdotool program for the window's geometry and reads the position from its output.
 */
#include "serverposition.h"

#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

QPoint serverPosition(const QWidget *window)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                   QString::number(window->winId())});
    // waitForFinished is also false when xdotool could not be started, so a machine without it
    // gives (-1, -1).
    if (!xdotool.waitForFinished(5000) || xdotool.exitCode() != 0)
        return {-1, -1};
    const QString out = QString::fromLatin1(xdotool.readAllStandardOutput());
    // MultilineOption lets ^ and $ match at each line, as X and Y stand on lines of their own. The
    // sign is optional because a window can lie partly off the screen, as in X=-40.
    const auto x =
        QRegularExpression(QStringLiteral("^X=(-?\\d+)$"), QRegularExpression::MultilineOption)
            .match(out);
    const auto y =
        QRegularExpression(QStringLiteral("^Y=(-?\\d+)$"), QRegularExpression::MultilineOption)
            .match(out);
    if (!x.hasMatch() || !y.hasMatch())
        return {-1, -1};
    return {x.captured(1).toInt(), y.captured(1).toInt()};
}
