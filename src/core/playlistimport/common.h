#pragma once

#include "core/entrylist.h"
#include "core/entrymeta.h"
#include "core/entrypath.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // ' ', or '\t', '\n', '\v', '\f', '\r' (9 to 13).
    return c == ' ' || uchar(c - '\t') < 5;
}
QByteArrayView trimmed(QByteArrayView text);
using entrypath::printableAscii;

// The first byte in [from, end) that is `a`, `b` or `c`, or `end`.
inline const char *findAnyOf(const char *from, const char *end, char a, char b, char c)
{
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(a), wantB = _mm_set1_epi8(b), wantC = _mm_set1_epi8(c);
    while (end - from >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, wantA), _mm_cmpeq_epi8(block, wantB)),
                         _mm_cmpeq_epi8(block, wantC));
        if (const int mask = _mm_movemask_epi8(hits))
            return from + __builtin_ctz(unsigned(mask));
        from += 16;
    }
#endif
    while (from < end && *from != a && *from != b && *from != c)
        ++from;
    return from;
}

// The first byte `c` in [from, end): inline, for the short distances of a line, where
// a call to memchr costs more than the search.
inline const char *findByte(const char *from, const char *end, char c)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    while (end - from >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)))
            return from + __builtin_ctz(unsigned(mask));
        from += 16;
    }
    while (from < end && *from != c)
        ++from;
    return from;
#else
    const void *found = std::memchr(from, c, size_t(end - from));
    return found ? static_cast<const char *>(found) : end;
#endif
}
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
    // (Without facts, no empty EntryMetaView is made for each of a million entries.)
    void keep(QByteArrayView entry);
    void keep(QByteArrayView entry, const edit::EntryMetaView &meta);
    void add(QByteArrayView raw, Kind kind)
    {
        const QByteArrayView entry = resolve(raw, kind);
        if (!entry.isEmpty())
            keep(entry);
    }
    void add(QByteArrayView raw, Kind kind, const edit::EntryMetaView &meta)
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
    // Whether `path` lies inside the folder (entrypath::insideFolder is not empty).
    bool inFolder(QByteArrayView path) const;

    bool m_folderClean;      // absolute and clean, below "/": clean names joined to it stay clean
    QByteArray m_folderName; // without a last '/'

    QByteArray m_resolved;
    edit::EntryList *m_sink = nullptr;
    QList<QByteArray> m_entries;
};

} // namespace playlistimport::detail
