#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <memory>
#include <optional>

namespace asx {
class Scanner;
}
namespace edit {
class EntryList;
}

// Reading the playlists people have, whatever program wrote them: the format is recognised by
// the content, not by the name.
namespace playlistimport {

// The filter text of the open dialog: every playlist first, then the ASX, text and all files.
QString openFilter();

enum class Form {
    Undecided,
    AsxText,     // first line "<ASX VERSION="3">": the ASX line scanner reads it, as always
    M3u,         // M3U or M3U8, with or without #EXTM3U
    Pls,         // [playlist] with FileN= lines
    AsxIni,      // [Reference] with RefN= lines
    Asx,         // ASX as XML, in any of its forms
    Xspf,        // <playlist> of XSPF
    Wpl,         // <smil> with <media src=...>
    NotAPlaylist // none of these
};

// Fed with the bytes of a file in pieces of any size, it gives the same entries as for the whole
// file at once. It holds the entries, one line or tag, and a few bytes of the file's start.
// Entries come out as the list holds them: relative paths joined to `folder` (the playlist's own
// folder), file:// URLs as paths, other URLs and Windows paths as they are written; a path that
// is not UTF-8 names the file on disk under its own bytes or under their Windows-1252 reading
// into UTF-8, whichever exists.
class Reader
{
public:
    explicit Reader(QByteArray folder);
    ~Reader();

    // Room for about `entries` entries, so that a long list is not copied as it grows.
    void reserve(qsizetype entries) { m_entries.reserve(entries); }
    void feed(QByteArrayView chunk);
    // The end of the input.
    void finish();
    // True once more input can change nothing.
    bool stopped() const;
    Form form() const { return m_form; }
    // After finish: whether the input was a playlist in any form (perhaps one without entries).
    bool isPlaylist() const { return m_form != Form::NotAPlaylist && m_form != Form::Undecided; }
    QList<QByteArray> &entries() { return m_entries; }
    // Lines of a line form (M3U, PLS, [Reference]) left out for being longer than kMaxLine.
    qsizetype skippedLines() const { return m_skippedLines; }
    // The entries go straight into `list` (kept by the caller, empty), with no block of their
    // own, instead of entries(); those of the numbered forms (PLS, [Reference]) are still in
    // entries() after finish.
    void setSink(edit::EntryList *list) { m_sink = list; }

    static constexpr qsizetype kMaxLine = 64 * 1024;

private:
    enum class Stage { Head, Lead, Lines, Xml, Legacy, Done };
    enum class Xs { Text, TagStart, Tag, Bang, Declaration, Comment, Cdata, Pi };
    enum class Kind { Path, Uri };

    void decideHead(QByteArrayView head, bool final);
    void feedUtf8(QByteArrayView data);
    void feedLines(QByteArrayView data);
    void line(QByteArrayView text);
    void feedXml(QByteArrayView data);
    void tag(QByteArrayView body);
    void processing(QByteArrayView body);
    void startElement(QByteArrayView name, QByteArrayView attributes, bool empty);
    void endElement(QByteArrayView name);
    QByteArray xmlValue(QByteArrayView raw);
    void add(QByteArrayView raw, Kind kind);
    bool toSink() const;
    bool addPlain(QByteArrayView text);
    // One entry for the list, as it holds it.
    void keep(QByteArrayView entry);
    void keep(QByteArray &&entry);
    void flushPending();
    void notAPlaylist();
    void lineTooLong();

    QByteArray m_folder;
    bool m_folderClean;  // absolute and clean, below "/": clean names joined to it stay clean
    QByteArray m_joined; // the last entry joined to the folder
    Stage m_stage = Stage::Head;
    Form m_form = Form::Undecided;
    QList<QByteArray> m_entries;
    edit::EntryList *m_sink = nullptr;
    QByteArray m_head;
    std::unique_ptr<asx::Scanner> m_legacy;
    std::optional<QStringDecoder> m_utf16;

    // Lines
    QByteArray m_line;
    bool m_lineTooLong = false;
    qsizetype m_skippedLines = 0;
    bool m_m3uHeader = false;
    QList<qint64> m_numbers; // FileN= and RefN= numbers, in file order
    bool m_inOrder = true;

    // XML
    Xs m_xs = Xs::Text;
    QByteArray m_tag;
    QByteArray m_text;
    char m_quote = 0;
    bool m_afterEquals = false;
    int m_run = 0; // dashes of a comment's end, brackets of a CDATA end
    std::optional<QStringDecoder> m_xmlDecoder;
    bool m_xmlWestern = false;
    bool m_wantText = false;
    bool m_inEntry = false;
    bool m_hasPending = false;
    QByteArray m_pending;
    bool m_inTrack = false;
    bool m_gotLocation = false;
};

// Reads a whole file's bytes at once; `isPlaylist` tells whether it was one.
QList<QByteArray> readEntries(QByteArrayView data, const QByteArray &folder,
                              bool *isPlaylist = nullptr);

} // namespace playlistimport
