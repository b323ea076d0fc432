#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

// The playlist's cleaning commands and the copy of a playlist with its files to another folder,
// on the list of entries (each the bytes of a file path or a URL). Marks are one flag per entry.
namespace cleanup {

using Entries = QList<QByteArray>;
using Marks = std::vector<bool>;

// Entries whose bytes equal an earlier entry's: the first of each stays.
Marks duplicates(const Entries &entries);

// Local entries (not "scheme://") for which `exists` says no; URLs are never marked.
Marks missing(const Entries &entries, const std::function<bool(const QByteArray &)> &exists);
// Whether the file of a local entry is there (any kind of file system object).
bool fileExists(const QByteArray &entry);

enum class SortKey { Name, Path };
// The order of a stable sort: result[i] is the index of the entry that goes to i (as
// edit::reorder takes it). Name compares the file name part (after the last "/") and then the
// whole entry; Path the whole entry. Both compare bytes as unsigned values, no locale or case
// folding, so the order is the same on every machine and for names in any encoding.
std::vector<qsizetype> sortOrder(const Entries &entries, SortKey key);
// The order that reverses the list.
std::vector<qsizetype> reverseOrder(qsizetype count);

// The folder holding a local entry's file ("/" for a file in the root); empty for a URL or a
// name without a folder.
QByteArray containingFolder(const QByteArray &entry);

// The copy of a playlist's files into one folder.
struct CopyItem
{
    QByteArray source; // the entry
    QByteArray name;   // the file name in the target folder
    qint64 size = 0;
    bool replace = false; // `name` is a file in the folder that the copy replaces
};

struct CopyPlan
{
    QList<CopyItem> items;        // one per distinct local entry, in playlist order
    Entries playlist;             // the copied playlist: copies' names, URLs as they are
    QByteArray playlistName;      // the M3U8 file's name in the target folder
    bool replacePlaylist = false; // `playlistName` is a file in the folder that it replaces
    QList<QByteArray> clashes;    // names of `items` and the playlist that exist in the folder
    qint64 bytes = 0;             // the sum of the items' sizes
};

// Plans the copy. Every distinct local entry is copied once under its own file name; a name
// already given to another file gets " (2)", " (3)"... before its extension. With `overwrite`
// false, names in `existing` (the folder's present files) count as given too, so nothing there
// is replaced; with it true they are reused and listed in `clashes`. The playlist is named
// `playlistBase` + ".m3u8" under the same rules. `sizeOf` gives a file's size (-1 when absent).
CopyPlan planCopy(const Entries &entries, const QSet<QByteArray> &existing, bool overwrite,
                  const QByteArray &playlistBase,
                  const std::function<qint64(const QByteArray &)> &sizeOf);

// The names in `folder` (its bytes) as the file system holds them, also those that are not
// UTF-8 (a listing through QDir leaves those out), "." and ".." aside. Empty, with `error` set to
// the errno, when the folder cannot be read.
QSet<QByteArray> folderNames(const QByteArray &folder, int *error = nullptr);

// `name` with " (n)" before its last extension; n >= 2.
QByteArray numberedName(const QByteArray &name, int n);

struct CopyFailure
{
    QByteArray source;
    QString reason;
};

struct CopyResult
{
    QList<CopyFailure> failures;
    qsizetype copied = 0;
    bool cancelled = false;
    bool playlistWritten = false;
    QString playlistError;
};

// Copies the planned files into `folder` (its bytes, an absolute path), each written to a
// temporary file first and renamed into place when complete, so a failure or a cancel leaves
// no half file and every file copied before stays. Names are used as bytes, in any encoding. A
// file the plan does not replace is never overwritten: one that has appeared under its name
// since the plan was made makes that copy fail. Then writes the M3U8 playlist of the files
// that were copied (URLs kept), unless cancelled. `progress` is told the bytes done so far;
// `cancel` is polled between blocks. Safe to run on any thread.
CopyResult copyFiles(const CopyPlan &plan, const QByteArray &folder,
                     const std::atomic<bool> &cancel,
                     const std::function<void(qint64 done)> &progress);

} // namespace cleanup
