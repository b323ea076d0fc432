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
namespace playlistimport::detail {
class Output;
class LineDocument;
class XmlDocument;
} // namespace playlistimport::detail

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
    Hls,         // an HLS manifest (#EXT-X-TARGETDURATION...): one stream, not a playlist
    NotAPlaylist // none of these
};

// Fed with the bytes of a file in pieces of any size, it gives the same entries, with the same
// facts and kept text, as for the whole file at once. It holds the entries, one entry's lines or
// tag, and a few bytes of the file's start.
// Entries come out as the list holds them: relative paths joined to `folder` (the playlist's own
// folder), file:// URLs as paths, other URLs and Windows paths as they are written; a relative
// path written on Windows (backslashes, its 8-bit encoding) as the Linux path it names.
// Into a list (setSink), each entry carries what the file says of it (see edit::EntryMeta) and
// the list what the file says of itself (edit::PlaylistMeta).
//
// The reader is made of a piece per job, in playlistimport/: the start of the file chooses the
// line forms (lineforms.h: the lines cut there, M3U, PLS and [Reference]) or the XML forms
// (xmlforms.h: a tokenizer, then ASX, XSPF and WPL, chosen by the root element), or the ASX
// text's scanner (asx.h).
class Reader
{
public:
    explicit Reader(QByteArray folder);
    ~Reader();

    // Room for about `entries` entries, so that a long list is not copied as it grows.
    void reserve(qsizetype entries);
    void feed(QByteArrayView chunk);
    // The end of the input.
    void finish();
    // True once more input can change nothing.
    bool stopped() const;
    Form form() const { return m_form; }
    // After finish: whether the input was a playlist in any form (perhaps one without entries).
    bool isPlaylist() const { return m_form != Form::NotAPlaylist && m_form != Form::Undecided; }
    QList<QByteArray> &entries();
    // Lines of a line form (M3U, PLS, [Reference]) left out for being longer than kMaxLine.
    qsizetype skippedLines() const;
    // The entries go straight into `list` (kept by the caller, empty), with what they carry,
    // instead of entries().
    void setSink(edit::EntryList *list);
    // The entry that names the file read: an HLS manifest is one stream, this entry.
    void setFileEntry(QByteArray entry) { m_fileEntry = std::move(entry); }

    static constexpr qsizetype kMaxLine = 64 * 1024;

private:
    enum class Stage { Head, Lead, Lines, Xml, Legacy, Done };

    void decideHead(QByteArrayView head, bool final);
    void feedUtf8(QByteArrayView data);
    // After a piece: what the form found out.
    void look();
    void notAPlaylist();

    std::unique_ptr<detail::Output> m_out;
    std::unique_ptr<detail::LineDocument> m_lines;
    std::unique_ptr<detail::XmlDocument> m_xml;
    edit::EntryList *m_sink = nullptr;
    Stage m_stage = Stage::Head;
    Form m_form = Form::Undecided;
    QByteArray m_head;
    bool m_byteOrderMark = false;
    std::unique_ptr<asx::Scanner> m_legacy;
    std::optional<QStringDecoder> m_utf16;
    QByteArray m_fileEntry;
};

// Reads a whole file's bytes at once; `isPlaylist` tells whether it was one.
QList<QByteArray> readEntries(QByteArrayView data, const QByteArray &folder,
                              bool *isPlaylist = nullptr);

} // namespace playlistimport
