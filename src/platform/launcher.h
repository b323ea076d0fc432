#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The content type (a MIME type) the desktop gives a file of this name, judged by the name alone
// as a file manager does; empty when the desktop has no type for such names.
QByteArray DesktopContentType(const QString &fileName);

// Starts the desktop's default application for the first of `mimeTypes` that has one, as a
// separate process with no files and no arguments. The program is not waited for or watched.
// Where the default is the application with the desktop id `passOver` (the program itself,
// registered for the same types), the next application registered for exactly that type is
// started instead, and with none the next type is tried. Returns false when none of the types
// has an application or it could not be started.
bool LaunchDefaultApplication(const QList<QByteArray> &mimeTypes, const QByteArray &passOver);
