#pragma once

#include "entrymeta.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace edit {
class EntryList;
}

// Writing the playlist in the formats the save dialog offers: the ASX text, and M3U8, XSPF and
// PLS, which the players on Linux read.
namespace playlistwrite {

enum class Format { Asx, M3u8, Xspf, Pls };

// The entries of the save dialog, counted from 1, and its filter text.
enum SaveFilter { AsxFilter = 1, TextFilter, M3u8Filter, XspfFilter, PlsFilter, AllFilesFilter };
QString saveFilter();
// The filter that stands for `format` (the text filter for a name ending in ".txt").
int filterOf(Format format, const QString &name = {});
// The format Velloren writes for a file of this name when saving it again without the dialog:
// ".asx" and ".txt" the ASX text, ".m3u" and ".m3u8" M3U8, ".xspf", ".pls" (any case); none for
// any other name (a WPL, a SMIL file...).
std::optional<Format> formatOfName(const QString &name);

struct Target
{
    QString name;
    Format format;
};

// The name and format a playlist is saved under. A name ending in ".m3u8", ".m3u", ".xspf" or
// ".pls" (any case) is written in that format under exactly that name, whatever the filter, and
// one ending in ".txt" as the ASX text. Otherwise the M3U8, XSPF and PLS filters append their
// extension unless the name ends with it (any case), and the ASX and text filters keep their
// rules (asx::savedName); the ASX text is written.
Target savedTarget(const QString &name, int filterIndex);

// The same for a name's bytes: a name that is not UTF-8 keeps them, and an extension the rules
// add is appended to them.
struct FileTarget
{
    QByteArray file;
    Format format;
};
FileTarget savedFile(const QByteArray &file, int filterIndex);

// Writes one format piece by piece, so a long playlist need not be held twice. Each entry is
// written with what it carries (edit::EntryMeta): M3U8 "#EXTINF:<seconds or -1><attributes>,
// <title>" (the title it came with, or "Artist - Title", else the file name) and its kept
// directive lines; XSPF its title, creator, album, duration, trackNum and kept elements; PLS
// FileN, TitleN and LengthN. Written in the form and the folder it was read from, a playlist's
// own text and every entry as it was read come out byte for byte as they went in. Entries inside
// `folder` (the playlist's own folder, an absolute path) or below it are written relative to it
// (when the part below holds no "." or ".." segment nor "//");
// other paths absolute; paths that are not UTF-8 or hold control characters as file:// URLs;
// URLs and Windows paths as they are. XSPF locations are URIs: a relative one only for a name
// that needs no escaping, others file:// URLs.
class Writer
{
public:
    Writer(Format format, QByteArray folder, const edit::PlaylistMeta &playlist = {});

    // Before `count` entries.
    QByteArray header(qsizetype count) const;
    // Entry number `number`, counted from 1.
    void appendEntry(QByteArray &out, qsizetype number, QByteArrayView entry,
                     const edit::EntryMetaView &meta = {}) const;
    // After `count` entries.
    QByteArray footer(qsizetype count = 0) const;

private:
    // The line of an M3U8 entry (PLS's FileN value too) and the <location> of an XSPF track.
    void appendM3uLine(QByteArray &out, QByteArrayView entry) const;
    void appendXspfLocation(QByteArray &out, QByteArrayView entry) const;
    void appendM3u(QByteArray &out, QByteArrayView entry, const edit::EntryMetaView &meta) const;
    void appendXspf(QByteArray &out, QByteArrayView entry, const edit::EntryMetaView &meta) const;
    void appendPls(QByteArray &out, qsizetype number, QByteArrayView entry,
                   const edit::EntryMetaView &meta) const;
    // The entry's own lines as its file had them, its location rewritten outside the folder it
    // was read in (M3U: the location line; PLS: FileN's value, and the entry's number).
    void appendOwnLines(QByteArray &out, qsizetype number, QByteArrayView entry,
                        const edit::EntryMetaView &meta) const;
    // Whether the entry's own text is written as it was read.
    bool asRead(const edit::EntryMetaView &meta, edit::MetaSource source) const;
    // Whether the entry's own lines are written, as they were read but for its location (and
    // its number): the playlist is written in the form it was read from, and nothing was learnt
    // of the entry since.
    bool ownLines(const edit::EntryMetaView &meta, edit::MetaSource source) const;

    Format m_format;
    QByteArray m_folder;
    edit::PlaylistMeta m_playlist;
    // The playlist was read from this form: its own text is written again as it was.
    bool m_ownText = false;
    // ...and from this folder: so are its entries' texts, relative locations and all.
    bool m_sameFolder = false;
    QByteArrayView m_lineEnd = "\n";
    // The last text written ended inside a line (the file's last line had no line end): what
    // follows, if anything, starts with one.
    mutable bool m_lineOpen = false;
};

// The whole file for `entries` saved as `fileName`.
QByteArray playlistText(Format format, const QString &fileName, const QList<QByteArray> &entries);
// The same with what the entries and the list carry.
QByteArray playlistText(Format format, const QString &fileName, const edit::EntryList &entries);

} // namespace playlistwrite
