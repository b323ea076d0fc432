#pragma once

#include "core/playlistwrite.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QFile;

namespace edit {
class EntryList;
}

// Playlist files on disk.
namespace playlistfile {

// Writes the playlist for `entries` in `format` to `fileName` through a new file in the same folder
// that replaces the old one only once it is complete and on disk; an existing file keeps its
// permissions. False on any failure, with the old file left as it was and no new file behind.
bool save(const QString &fileName, const QList<QByteArray> &entries,
          playlistwrite::Format format = playlistwrite::Format::Asx);
bool save(const QString &fileName, const edit::EntryList &entries,
          playlistwrite::Format format = playlistwrite::Format::Asx);

// Reads the entries of the playlist file `fileName` through `stream`, which is opened, read and
// closed again. False when the file cannot be opened, or is not a regular file (a folder, a named
// pipe, a device); a read error ends the reading and keeps the entries read before it.
// `isPlaylist` tells whether the file was a playlist in any form Velloren reads; `between` runs
// after every piece read.
bool load(QFile &stream, const QString &fileName, QList<QByteArray> &entries,
          bool *isPlaylist = nullptr, const std::function<void()> &between = {});
// The same, appending the entries to `entries`, which hold them in one block of bytes.
bool load(QFile &stream, const QString &fileName, edit::EntryList &entries,
          bool *isPlaylist = nullptr, const std::function<void()> &between = {});

} // namespace playlistfile
