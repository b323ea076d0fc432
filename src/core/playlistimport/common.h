#pragma once

#include "core/entrylist.h"
#include "core/entrymeta.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The pieces the playlist reader is made of (see playlistimport.h): text helpers every form
// uses, and where the entries go.
namespace playlistimport::detail {

inline char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
inline bool equalsNoCase(QByteArrayView text, QByteArrayView lowerWord)
{
    if (text.size() != lowerWord.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lowerWord[i])
            return false;
    return true;
}
inline bool startsWithNoCase(QByteArrayView text, QByteArrayView lowerWord)
{
    return text.size() >= lowerWord.size() && equalsNoCase(text.first(lowerWord.size()), lowerWord);
}
inline bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
QByteArrayView trimmed(QByteArrayView text);
bool exists(const QByteArray &path);
// The number after `lowerKey` in an INI key ("File12" -> 12), or -1.
qint64 numberedKey(QByteArrayView key, QByteArrayView lowerKey);
// Text of a line form that is not UTF-8, read as Windows-1252 (as Windows wrote it).
QByteArray utf8Text(QByteArrayView text);

// How a location is written: a path (or URL) as a line or an attribute holds it; a line of a
// line form, which may also be a name in Windows' 8-bit encoding or a percent-encoded relative
// URI; a URI (XSPF), percent-encoded.
enum class Kind { Path, Line, Uri };

// Makes list entries of the locations a playlist names, and keeps them: in the list given as
// the sink, with what they carry, or in a list of plain entries of their own. Entries are kept
// as the list holds them: relative paths joined to the playlist's folder, file:// URLs as paths,
// other URLs and Windows paths as they are written.
class Output
{
public:
    explicit Output(QByteArray folder);

    void setSink(edit::EntryList *list) { m_sink = list; }
    edit::EntryList *sink() const { return m_sink; }
    QList<QByteArray> &entries() { return m_entries; }
    const QByteArray &folder() const { return m_folder; }

    // The entry for the location `raw` (empty for none: a blank location), valid until the next
    // call. `asWritten`, when given, tells whether the M3U writer gives the entry's location
    // back as `raw` for a file in the same folder.
    QByteArrayView resolve(QByteArrayView raw, Kind kind, bool *asWritten = nullptr);
    void keep(QByteArrayView entry, const edit::EntryMetaView &meta = {});
    void add(QByteArrayView raw, Kind kind, const edit::EntryMetaView &meta = {})
    {
        const QByteArrayView entry = resolve(raw, kind);
        if (!entry.isEmpty())
            keep(entry, meta);
    }
    // Forgets every entry kept.
    void clear();

private:
    bool resolvePlain(QByteArrayView text, Kind kind, QByteArrayView *entry, bool *asWritten);
    QByteArray joined(const QByteArray &relative) const;

    QByteArray m_folder;
    bool m_folderClean; // absolute and clean, below "/": clean names joined to it stay clean
    QByteArray m_resolved;
    edit::EntryList *m_sink = nullptr;
    QList<QByteArray> m_entries;
};

} // namespace playlistimport::detail
