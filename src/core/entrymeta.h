#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace edit {

// The playlist form an entry's kept text comes from: it is written again only into that form.
enum class MetaSource : quint8 { None, M3u, Pls, Xspf, Asx, Wpl };

// What an entry may carry beside its location, as views into bytes held elsewhere (an entry
// list's block, a reader's line): valid while those bytes stay as they are. Texts are UTF-8.
struct EntryMetaView
{
    // The facts, as bits of `known` and `fromFile`.
    enum Field : quint8 {
        Title = 1,
        Artist = 2,
        Album = 4,
        Duration = 8, // durationMs; unknown is not 0
        Track = 16,
        AllFields = 31
    };

    // Which facts hold a value, and which of those the playlist file gave: a value from the
    // file is never replaced by one found in the media (EntryList::fillIn).
    quint8 known = 0;
    quint8 fromFile = 0;
    QByteArrayView title;
    QByteArrayView artist;
    QByteArrayView album;
    qint64 durationMs = 0;
    quint32 track = 0;
    // The form the entry was read from, which `attributes`, `kept` and `original` are in. An
    // M3U entry read without #EXTINF carries only this, and is written back without one.
    MetaSource source = MetaSource::None;
    // M3U: the #EXTINF attribute list as written (` tvg-id="..." group-title="..."`, with its
    // leading blank).
    QByteArrayView attributes;
    // The source's text that is not read, kept verbatim: M3U the directive lines between
    // #EXTINF and the location, each with its line end; XSPF and ASX the elements of the entry
    // that are not read.
    QByteArrayView kept;
    // The entry's own text as the file had it, when the writer would not give it back byte for
    // byte from the rest (other spacing, another spelling of the location): written again
    // instead while the entry is as it was read, into the same form and folder.
    QByteArrayView original;

    bool has(Field field) const { return (known & field) != 0; }
    // Nothing at all: such an entry costs what a bare location costs.
    bool isEmpty() const
    {
        return known == 0 && source == MetaSource::None && attributes.isEmpty() && kept.isEmpty() &&
               original.isEmpty();
    }
};

// The same, holding its own bytes: what EntryList::meta gives and setMeta takes.
struct EntryMeta
{
    using Field = EntryMetaView::Field;

    quint8 known = 0;
    quint8 fromFile = 0;
    QByteArray title;
    QByteArray artist;
    QByteArray album;
    qint64 durationMs = 0;
    quint32 track = 0;
    MetaSource source = MetaSource::None;
    QByteArray attributes;
    QByteArray kept;
    QByteArray original;

    EntryMeta() = default;
    explicit EntryMeta(const EntryMetaView &view);
    EntryMetaView view() const;

    bool has(Field field) const { return (known & field) != 0; }
    bool isEmpty() const { return view().isEmpty(); }

    // Setters that mark the fact known (not from the file: a reader sets fromFile itself).
    void setTitle(QByteArray text);
    void setArtist(QByteArray text);
    void setAlbum(QByteArray text);
    void setDurationMs(qint64 ms);
    void setTrack(quint32 number);
    // Forgets a fact.
    void clear(Field field);

    friend bool operator==(const EntryMeta &a, const EntryMeta &b);
    friend bool operator!=(const EntryMeta &a, const EntryMeta &b) { return !(a == b); }
};

// What the playlist itself carries beside its entries: kept with the list through its commands
// (a Clear and its undo included).
struct PlaylistMeta
{
    MetaSource source = MetaSource::None;
    // The file's text before its first entry and after its last, verbatim: M3U the #EXTM3U line
    // with its attributes and the lines up to the first entry's; XSPF everything up to and with
    // <trackList>, and from the last </track> on.
    QByteArray header;
    QByteArray footer;
    // The playlist's own title and creator (XSPF, ASX, WPL).
    QByteArray title;
    QByteArray creator;
    // The file's lines ended in CR LF; it began with a UTF-8 byte-order mark.
    bool crlf = false;
    bool byteOrderMark = false;
    // The folder the file was read from: an entry's `original` text, where its location is
    // relative, holds only for a file written there.
    QByteArray folder;

    bool isEmpty() const
    {
        return source == MetaSource::None && header.isEmpty() && footer.isEmpty() &&
               title.isEmpty() && creator.isEmpty() && !crlf && !byteOrderMark && folder.isEmpty();
    }
    friend bool operator==(const PlaylistMeta &a, const PlaylistMeta &b);
};

// A duration as M3U's #EXTINF writes it: whole seconds, or seconds with up to three decimals;
// "-1" when it is not known.
QByteArray m3uSeconds(const EntryMetaView &meta);
// The duration of an #EXTINF or PLS LengthN value ("185", "185.5", "-1"): false when it names
// none (negative, or not a number).
bool parseSeconds(QByteArrayView text, qint64 *ms);

// The stored form of an entry's facts, right after its location in an entry list's block:
//   varint body length, then the body: one byte of flags (the five Field bits, then whether
//   attributes, kept and original are there), one byte of fromFile (low five bits) and source
//   (high three), and the present values in that order: texts as a varint length and their
//   bytes, the duration and the track as varints.
// So an entry pays 3 bytes (4 past 127 bytes of body) and one length byte per text (two past
// 127 bytes) beyond its values' own bytes.
namespace metarecord {

qsizetype encodedSize(const EntryMetaView &meta);
// Writes the record at `to` (encodedSize bytes); returns the end.
char *encode(char *to, const EntryMetaView &meta);
// The same, given the record's size as encodedSize told it (a reader's million entries each
// spared the reckoning a second time).
char *encode(char *to, const EntryMetaView &meta, qsizetype size);
// The size of the record at `at`.
qsizetype recordSize(const char *at);
// Reads the record at `at`; the views point into it.
EntryMetaView decode(const char *at);
// The length the record at `at` knows, in milliseconds, -1 when it knows none: read without the
// texts after it (totals of a million entries read this alone).
qint64 durationMs(const char *at);

} // namespace metarecord

} // namespace edit
