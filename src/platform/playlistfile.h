#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QFile;

namespace edit {
class EntryList;
}

// Playlist files on disk.
namespace playlistfile {

// Writes the playlist text for `entries` to `fileName` through a new file in the same folder
// that replaces the old one only once it is complete and on disk; an existing file keeps its
// permissions. False on any failure, with the old file left as it was and no new file behind.
bool save(const QString &fileName, const QList<QByteArray> &entries);

// Reads the entries of the playlist file `fileName` through `stream`, which is opened, read and
// closed again. False when the file cannot be opened, or is not a regular file (a folder, a named
// pipe, a device); a read error ends the reading and keeps the entries read before it.
bool load(QFile &stream, const QString &fileName, QList<QByteArray> &entries);
// The same, appending the entries to `entries` without a heap block per entry.
bool load(QFile &stream, const QString &fileName, edit::EntryList &entries);

} // namespace playlistfile
