#pragma once

#include "entrylist.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <vector>

// The text/uri-list that drags between programs carry: file managers, browsers and players
// drop their files on the playlist as one, and take the playlist's entries as one.
namespace urilist {

struct Dropped
{
    QList<QByteArray> names; // in order: local paths as their bytes, other URLs as written
    QStringList problems;    // one line for each URI that cannot be used
};

// Reads a text/uri-list (lines ended by CR LF or LF; "#" lines are comments). A file URL of this
// machine (no host, "localhost" or `hostName`) gives its path, percent-decoded to the file
// name's own bytes; another URL ("http://...") is kept as written; a file URL of another
// machine, or a line that is no URL, is a problem.
Dropped read(QByteArrayView data, QByteArrayView hostName);

// The text/uri-list of the marked entries, in order: absolute paths as file:// URLs encoded
// from their bytes, URLs as they are; entries that are neither (relative names, Windows paths)
// are left out.
QByteArray write(const edit::EntryList &entries, const std::vector<bool> &marked);

} // namespace urilist
