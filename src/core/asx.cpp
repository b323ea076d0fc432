#include "asx.h"

#include "entrylist.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace asx {
namespace {

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// True when `text` starts with `word` (given in capitals), ASCII letters compared in any case.
bool startsWithUpper(QByteArrayView text, QByteArrayView word)
{
    if (text.size() < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (upper(text[i]) != word[i])
            return false;
    return true;
}

bool isHeader(QByteArrayView line)
{
    static constexpr QByteArrayView kHeader("<ASX VERSION=\"3\">");
    return line.size() == kHeader.size() && startsWithUpper(line, kHeader);
}

bool holdsReference(QByteArrayView line)
{
    static constexpr QByteArrayView kRef("<REF HREF=");
    const char *p = line.data();
    const char *end = p + line.size();
    while (end - p >= kRef.size()) {
        const void *lt = std::memchr(p, '<', size_t(end - p - kRef.size() + 1));
        if (!lt)
            return false;
        p = static_cast<const char *>(lt);
        if (startsWithUpper(QByteArrayView(p, end - p), kRef))
            return true;
        ++p;
    }
    return false;
}

// The entry of a reference line: between the line's first two quotes.
QByteArrayView referenceIn(QByteArrayView line)
{
    const qsizetype first = line.indexOf('"');
    if (first < 0)
        return {}; // no quote at all: no second quote either
    QByteArrayView rest = line.sliced(first + 1);
    const qsizetype second = rest.indexOf('"');
    if (second < 0)
        return {};
    return rest.first(second);
}

// Where the bytes the line scanner looks for stand in 64 bytes of text, one bit per byte.
struct Marks
{
    std::uint64_t lf = 0;  // line feeds
    std::uint64_t lt = 0;  // "<"
    std::uint64_t r = 0;   // "r" or "R"
    std::uint64_t cr = 0;  // carriage returns
    std::uint64_t sub = 0; // byte 26, the end of the file
};

// `p` holds 64 readable bytes.
Marks marksOf(const char *p)
{
    Marks m;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i r = _mm_set1_epi8('r');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i sub = _mm_set1_epi8('\x1a');
    const __m128i fold = _mm_set1_epi8(0x20);
    auto bits = [](__m128i v, __m128i c) {
        return std::uint64_t(std::uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c))));
    };
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
        const int shift = 16 * i;
        m.lf |= bits(v, lf) << shift;
        m.lt |= bits(v, lt) << shift;
        m.r |= bits(_mm_or_si128(v, fold), r) << shift;
        m.cr |= bits(v, cr) << shift;
        m.sub |= bits(v, sub) << shift;
    }
#else
    for (int i = 0; i < 64; ++i) {
        const std::uint64_t bit = std::uint64_t(1) << i;
        const char c = p[i];
        m.lf |= c == '\n' ? bit : 0;
        m.lt |= c == '<' ? bit : 0;
        m.r |= (c | 0x20) == 'r' ? bit : 0;
        m.cr |= c == '\r' ? bit : 0;
        m.sub |= c == '\x1a' ? bit : 0;
    }
#endif
    return m;
}

} // namespace

QByteArrayView entryTitle(QByteArrayView entry)
{
    qsizetype start = 0;
    for (qsizetype i = entry.size() - 1; i >= 0; --i) {
        if (entry[i] == '/' || entry[i] == '\\') {
            start = i + 1;
            break;
        }
    }
    QByteArrayView name = entry.sliced(start);
    const qsizetype dot = name.indexOf('.');
    return dot < 0 ? name : name.first(dot);
}

QByteArray header()
{
    return QByteArrayLiteral("<ASX VERSION=\"3\">\r\n"
                             "  <Title></TITLE>\r\n"
                             "  <AUTHOR>none</AUTHOR>\r\n"
                             "  <ABSTRACT>none</ABSTRACT>\r\n"
                             "  <REPEAT COUNT=\"1\">\r\n");
}

void appendEntry(QByteArray &out, qsizetype number, QByteArrayView entry)
{
    static constexpr QByteArrayView kOpen("<ENTRY>\r\n   <! This is entry ");
    static constexpr QByteArrayView kReference(". (Note how comments work)>\r\n   <ref href=\"");
    static constexpr QByteArrayView kTitle("\" />\r\n   <TITLE>");
    static constexpr QByteArrayView kClose("</TITLE>\r\n</ENTRY>\r\n");
    char digits[24];
    qsizetype n = 0;
    do {
        digits[n++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    const QByteArrayView title = entryTitle(entry);
    // One resize and plain copies: a save writes a million of these.
    const qsizetype at = out.size();
    out.resize(at + kOpen.size() + n + kReference.size() + entry.size() + kTitle.size() +
               title.size() + kClose.size());
    char *p = out.data() + at;
    const auto put = [&p](QByteArrayView piece) {
        if (piece.isEmpty())
            return; // an empty entry or title may have no bytes at all to copy from
        std::memcpy(p, piece.data(), size_t(piece.size()));
        p += piece.size();
    };
    put(kOpen);
    while (n > 0)
        *p++ = digits[--n];
    put(kReference);
    put(entry);
    put(kTitle);
    put(title);
    put(kClose);
}

QByteArray footer()
{
    return QByteArrayLiteral("</REPEAT></ASX>\r\n");
}

QByteArray playlistText(const QList<QByteArray> &entries)
{
    QByteArray out = header();
    qsizetype size = out.size() + 15 + 2;
    for (const QByteArray &e : entries)
        size += 100 + 2 * e.size();
    out.reserve(size);
    for (qsizetype k = 0; k < entries.size(); ++k)
        appendEntry(out, k + 1, entries[k]);
    out.append(footer());
    return out;
}

QString unwritableReason(QByteArrayView entry)
{
    // The reference line's text ends at the next double quote, a line at its line feed; the
    // reader drops every CR and stops at byte 26.
    if (entry.contains('"'))
        return QStringLiteral("its name holds a double quote");
    if (entry.contains('\n'))
        return QStringLiteral("its name holds a line break");
    if (entry.contains('\r'))
        return QStringLiteral("its name holds a carriage return");
    if (entry.contains('\x1a'))
        return QStringLiteral("its name holds the end-of-file character (byte 26)");
    // The title line would read as one more reference.
    if (holdsReference(entryTitle(entry)))
        return QStringLiteral("its name holds \"<ref href=\"");
    // The reference line is the longest line of an entry: `   <ref href="` entry `" />`.
    if (entry.size() + 18 > Scanner::kMaxLine)
        return QStringLiteral("its name is longer than a playlist line can hold");
    return {};
}

QString savedName(const QString &name, int filterIndex)
{
    auto rule = [&](QLatin1StringView small, QLatin1StringView capital) {
        if (name.contains(small) || name.contains(capital))
            return name;
        return name + small;
    };
    switch (filterIndex) {
    case 1:
        return rule(QLatin1StringView(".asx"), QLatin1StringView(".ASX"));
    case 2:
        return rule(QLatin1StringView(".txt"), QLatin1StringView(".TXT"));
    default:
        return name;
    }
}

void Scanner::line(QByteArrayView text)
{
    if (text.size() > kMaxLine) {
        m_stopped = true;
        return;
    }
    if (m_first) {
        m_first = false;
        if (!isHeader(text)) {
            m_stopped = true;
            return;
        }
    }
    if (holdsReference(text))
        reference(text);
}

void Scanner::reference(QByteArrayView text)
{
    if (m_sink)
        m_sink->append(referenceIn(text));
    else
        m_entries.append(referenceIn(text).toByteArray());
}

void Scanner::appendPartial(QByteArrayView text)
{
    for (char c : text)
        if (c != '\r')
            m_partial.append(c);
    // A line already too long cannot become short again.
    if (m_partial.size() > kMaxLine)
        m_stopped = true;
}

qsizetype Scanner::lines(QByteArrayView data, qsizetype *eof)
{
    static constexpr qsizetype kRef = 10; // "<REF HREF="
    *eof = -1;
    const char *base = data.data();
    const qsizetype n = data.size();
    qsizetype lineStart = 0;
    bool ref = false; // the line holds a reference
    bool odd = false; // a CR stands in the line other than right before its LF
    QByteArray cleaned;
    for (qsizetype block = 0; block < n && !m_stopped; block += 64) {
        Marks m;
        if (n - block >= 64) {
            m = marksOf(base + block);
        } else {
            // The last bytes, padded with zero bytes: none of them is looked for.
            char padded[64] = {};
            std::memcpy(padded, base + block, size_t(n - block));
            m = marksOf(padded);
        }
        // The byte after the block decides for a "<" or a CR at its end.
        const char next = block + 64 < n ? base[block + 64] : '\0';
        const std::uint64_t last = std::uint64_t(1) << 63;
        // A "<" followed by an "r" may start a reference; only those are compared.
        const std::uint64_t start = m.lt & ((m.r >> 1) | ((next | 0x20) == 'r' ? last : 0));
        const std::uint64_t oddCr = m.cr & ~((m.lf >> 1) | (next == '\n' ? last : 0));
        std::uint64_t events = m.lf | start | oddCr | m.sub;
        while (events != 0) {
            const int bit = __builtin_ctzll(events);
            events &= events - 1;
            const std::uint64_t mark = std::uint64_t(1) << bit;
            const qsizetype at = block + bit;
            if (m.sub & mark) {
                *eof = at;
                return lineStart;
            }
            if (oddCr & mark) {
                odd = true;
                continue;
            }
            if (start & mark) {
                // A reference cannot cross the LF, so one cut off by the data's end is in the
                // unfinished line, which is read again whole.
                if (!ref && n - at >= kRef &&
                    startsWithUpper(QByteArrayView(base + at, kRef), "<REF HREF="))
                    ref = true;
                continue;
            }
            QByteArrayView text(base + lineStart, at - lineStart);
            lineStart = at + 1;
            if (odd) {
                cleaned.clear();
                for (char c : text)
                    if (c != '\r')
                        cleaned.append(c);
                line(cleaned);
            } else {
                if (text.endsWith('\r'))
                    text.chop(1);
                if (text.size() > kMaxLine || m_first)
                    line(text);
                else if (ref)
                    reference(text);
            }
            ref = false;
            odd = false;
            if (m_stopped)
                return lineStart;
        }
    }
    return lineStart;
}

bool Scanner::feed(QByteArrayView chunk)
{
    if (m_stopped)
        return false;
    qsizetype start = 0;
    if (!m_partial.isEmpty()) {
        // The line begun in an earlier piece ends at the first LF, unless the file ends first.
        qsizetype end = 0;
        while (end < chunk.size() && chunk[end] != '\n' && chunk[end] != '\x1a')
            ++end;
        appendPartial(chunk.first(end));
        if (end == chunk.size())
            return !m_stopped;
        if (chunk[end] == '\x1a') {
            finish();
            return false;
        }
        if (!m_stopped)
            line(m_partial);
        m_partial.clear();
        start = end + 1;
    }
    if (m_stopped)
        return false;
    qsizetype eof = -1;
    const QByteArrayView rest = chunk.sliced(start);
    const qsizetype unfinished = lines(rest, &eof);
    if (!m_stopped)
        appendPartial(rest.sliced(unfinished, (eof >= 0 ? eof : rest.size()) - unfinished));
    if (eof >= 0)
        finish();
    return !m_stopped;
}

void Scanner::finish()
{
    if (m_stopped)
        return;
    if (!m_partial.isEmpty())
        line(m_partial);
    m_partial.clear();
    m_stopped = true;
}

QList<QByteArray> readEntries(QByteArrayView data)
{
    Scanner scanner;
    scanner.feed(data);
    scanner.finish();
    return std::move(scanner.entries());
}

} // namespace asx
