#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Writing the playlist in the formats the save dialog offers: the ASX text, and M3U8 and
// XSPF, which the players on Linux read.
namespace playlistwrite {

enum class Format { Asx, M3u8, Xspf };

// The entries of the save dialog, counted from 1, and its filter text.
enum SaveFilter { AsxFilter = 1, TextFilter, M3u8Filter, XspfFilter, AllFilesFilter };
QString saveFilter();

struct Target
{
    QString name;
    Format format;
};

// The name and format a playlist is saved under. A name ending in ".m3u8", ".m3u" or ".xspf"
// (any case) is written in that format under exactly that name, whatever the filter. Otherwise
// the M3U8 and XSPF filters append their extension unless the name ends with it (any case),
// and the ASX and text filters keep their rules (asx::savedName); the ASX text is written.
Target savedTarget(const QString &name, int filterIndex);

// Writes one format piece by piece, so a long playlist need not be held twice. Entries inside
// `folder` (the playlist's own folder, an absolute path) or below it are written relative to it
// (when the part below holds no "." or ".." segment nor "//");
// other paths absolute; paths that are not UTF-8 or hold control characters as file:// URLs;
// URLs and Windows paths as they are. XSPF locations are URIs: a relative one only for a name
// that needs no escaping, others file:// URLs.
class Writer
{
public:
    Writer(Format format, QByteArray folder);

    QByteArray header() const;
    // Entry number `number`, counted from 1.
    void appendEntry(QByteArray &out, qsizetype number, QByteArrayView entry) const;
    QByteArray footer() const;

private:
    // The line of an M3U8 entry and the <location> of an XSPF track.
    void appendM3uLine(QByteArray &out, QByteArrayView entry) const;
    void appendXspfLocation(QByteArray &out, QByteArrayView entry) const;

    Format m_format;
    QByteArray m_folder;
};

// The whole file for `entries` saved as `fileName`.
QByteArray playlistText(Format format, const QString &fileName, const QList<QByteArray> &entries);

} // namespace playlistwrite
