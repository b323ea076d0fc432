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
// permissions. False on any failure, with the old file left as it was and no new file behind,
// and `error` (when given) set to the reason, the system's text of the first call that failed.
// Where the file system has unnamed files the new file has no name until it is complete, so
// not even a killed save leaves one behind.
bool save(const QString &fileName, const QList<QByteArray> &entries,
          playlistwrite::Format format = playlistwrite::Format::Asx, QString *error = nullptr);
bool save(const QString &fileName, const edit::EntryList &entries,
          playlistwrite::Format format = playlistwrite::Format::Asx, QString *error = nullptr);
// The same for the file's name as bytes (a name that is not UTF-8 is written under its bytes).
bool save(const QByteArray &fileName, const edit::EntryList &entries,
          playlistwrite::Format format = playlistwrite::Format::Asx, QString *error = nullptr);
// Whether saves may write unnamed new files (on by default; off, every save takes the hidden
// named file that file systems without them get).
void useUnnamedNewFiles(bool on);

// How the read of a playlist file went, beside the entries it gave.
struct LoadReport
{
    // Why the file could not be read (not opened, not a regular file, a read that failed); empty
    // when it was read, also when the reading was stopped.
    QString error;
    // The reading was stopped by `between` before the end.
    bool stopped = false;
    // The file was a playlist in any form Velloren reads.
    bool isPlaylist = false;
    // Lines left out for their length (playlistimport::Reader::skippedLines).
    qsizetype skippedLines = 0;
};

// Reads the entries of the playlist file `fileName` (its name's bytes) into `entries` through
// `stream`, which is opened, read and closed again. True when the whole file was read; otherwise
// `entries` is emptied and `report` says why. `between` runs after every piece read with the bytes
// read so far and the file's size; when it returns false the reading stops there.
bool load(QFile &stream, const QByteArray &fileName, edit::EntryList &entries, LoadReport *report,
          const std::function<bool(qint64 read, qint64 size)> &between = {});

// Reads the entries of the playlist file `fileName` through `stream`, which is opened, read and
// closed again. False when the file cannot be opened, is not a regular file (a folder, a named
// pipe, a device) or cannot be read to its end.
// `isPlaylist` tells whether the file was a playlist in any form Velloren reads; `between` runs
// after every piece read.
bool load(QFile &stream, const QString &fileName, QList<QByteArray> &entries,
          bool *isPlaylist = nullptr, const std::function<void()> &between = {});
// The same, appending the entries to `entries`, which hold them in one block of bytes.
bool load(QFile &stream, const QString &fileName, edit::EntryList &entries,
          bool *isPlaylist = nullptr, const std::function<void()> &between = {});

} // namespace playlistfile
