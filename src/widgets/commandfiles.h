#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>

// The files named when the program is started (on its command line, or by a later start that
// hands them over): the playlist to open and the entries to add.
namespace commandfiles {

struct Collected
{
    QByteArray playlist;       // the first playlist file named; empty when none
    QList<QByteArray> entries; // files to add, in order
    QStringList problems;      // one line for each name that could not be used
    bool cancelled = false;
};

// How a collection treats what it is given, beyond the command line's way.
struct Options
{
    // When set, a playlist file's entries are read through it (false: the file cannot be read
    // or is no playlist, and `why` says which) and added in its place, and any number of
    // playlists can be named.
    std::function<bool(const QByteArray &file, QList<QByteArray> &entries, QString *why)>
        readPlaylist;
    // "scheme://..." names are entries as streamurl::check gives them; those it refuses are
    // problems, with its reason.
    bool acceptUrls = false;
    // Polled between files: the collection stops, `cancelled` set.
    const std::atomic<bool> *cancel = nullptr;
    // The number of entries collected so far, for a progress display on another thread.
    std::atomic<qsizetype> *found = nullptr;
};

// Sorts absolute names: a playlist file (by its extension) is the one to open; another file is
// an entry; a folder gives its files that match `mediaPatterns` and those of its subfolders,
// recursively (in each folder its files in name order, then its subfolders in name order; hidden
// ones and links to folders inside it are skipped, each folder is visited once). Names that are
// missing, unreadable folders, further playlists and things that are neither file nor folder are
// listed as problems.
Collected collect(const QList<QByteArray> &paths, const QStringList &mediaPatterns,
                  const Options &options = {});

// The message that lists the problems of a collection: the first 20, and how many more.
QString problemText(const QStringList &problems);

} // namespace commandfiles
