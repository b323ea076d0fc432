#pragma once

// Where the X server has a window, which can lag behind what Qt reports: QWidget::pos() gives the
// position asked for at once, while the window manager may still be placing the window
// elsewhere. A pointer press meant for the window must wait for this one.

#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

inline QPoint serverPosition(const QWidget *window)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                   QString::number(window->winId())});
    if (!xdotool.waitForFinished(5000) || xdotool.exitCode() != 0)
        return {-1, -1};
    const QString out = QString::fromLatin1(xdotool.readAllStandardOutput());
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
