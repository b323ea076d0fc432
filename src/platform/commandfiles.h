#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// The files named when the program is started (on its command line, or by a later start that
// hands them over): the playlist to open and the entries to add.
namespace commandfiles {

struct Collected
{
    QByteArray playlist;       // the first playlist file named; empty when none
    QList<QByteArray> entries; // files to add, in order
    QStringList problems;      // one line for each name that could not be used
};

// Sorts absolute names: a playlist file (by its extension) is the one to open; another file is
// an entry; a folder gives its files that match `mediaPatterns` and those of its subfolders,
// recursively (in each folder its files in name order, then its subfolders in name order; hidden
// ones and links to folders inside it are skipped, each folder is visited once). Names that are
// missing, unreadable folders, further playlists and things that are neither file nor folder are
// listed as problems.
Collected collect(const QList<QByteArray> &paths, const QStringList &mediaPatterns);

// The message that lists the problems of a collection.
QString problemText(const QStringList &problems);

} // namespace commandfiles
