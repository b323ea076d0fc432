#pragma once

#include "core/entrylist.h"
#include "core/entrymeta.h"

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
// Whether every byte of `text` is printable ASCII (32 to 126): such text is UTF-8 and holds no
// control character, which spares a long list's titles and URLs both of those looks. Sixteen
// bytes at a time where there are as many (a byte from 128 on is below 32 as a signed one);
// below, eight at a time: a byte below 32 borrows in the subtraction, one of 127 carries into
// its high bit in the addition, one from 128 on has it already (what a borrow or a carry does to
// the next byte does not matter then: the answer is no already).
inline bool printableAscii(QByteArrayView text)
{
    const char *p = text.data();
    const qsizetype n = text.size();
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i below = _mm_set1_epi8(32), del = _mm_set1_epi8(127);
        const auto bad = [&](const char *at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            return _mm_movemask_epi8(
                _mm_or_si128(_mm_cmplt_epi8(block, below), _mm_cmpeq_epi8(block, del)));
        };
        for (qsizetype i = 0; i + 16 <= n; i += 16)
            if (bad(p + i))
                return false;
        return !bad(p + n - 16); // the last bytes, with some looked at already
    }
#endif
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kHigh = 0x8080808080808080ull;
    quint64 bad = 0;
    const auto check = [&bad](const char *at) {
        quint64 word;
        std::memcpy(&word, at, 8);
        bad |= ((word - kOnes * 32) & ~word) | word | (word + kOnes);
    };
    if (n < 8) {
        for (qsizetype i = 0; i < n; ++i)
            if (uchar(p[i]) < 32 || uchar(p[i]) > 126)
                return false;
        return true;
    }
    for (qsizetype i = 0; i + 8 <= n; i += 8)
        check(p + i);
    check(p + n - 8); // the last bytes, with some looked at already
    return (bad & kHigh) == 0;
}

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
