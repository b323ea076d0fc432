#pragma once

#include <QByteArray>
#include <QString>

// What opening a playlist file tells the user, and the file a chosen name stands for.
namespace playlistopen {

// The file that `chosen`, a name as a file dialog gives it, stands for on disk. File names are
// bytes, and a name that is not UTF-8 reaches a dialog only as text it cannot be turned back
// from: each part of the path that is not on disk as written is looked up in its folder, among
// the names shown the same way (bytes that are not UTF-8 as replacement characters) or read as
// Windows-1252 text into the same characters; the first such name in byte order is taken. The
// parts from the first that is not on disk are given as written (a new file in a folder whose
// name is not UTF-8 is named in that folder).
QByteArray nativeName(const QString &chosen);

// A file's name as a message shows it: bytes that are not UTF-8 as replacement characters,
// control characters as escapes.
QString shownName(const QByteArray &file);

// "NAME cannot be opened: REASON." for a file that could not be read as a playlist.
QString cannotOpenText(const QByteArray &file, const QString &reason);
// The message for a file read whole that holds no playlist.
QString notAPlaylistText(const QByteArray &file);
// The message for an open that left out `lines` lines longer than `limit` bytes (0: none to
// tell; the text is empty).
QString skippedLinesText(const QByteArray &file, qsizetype lines, qsizetype limit);

} // namespace playlistopen
