#include "asx.h"

#include "entrylist.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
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

// True when the 10 bytes at `p` are "<REF HREF=", ASCII letters in any case: compared as two
// words, the letters' case bit set.
bool isReference(const char *p)
{
    static constexpr char kLower[] = "<ref href=";
    static constexpr char kFold[] = "\0   \0    \0"; // 0x20 under each letter
    std::uint64_t word, lower, fold;
    std::uint16_t tail, lowerTail, foldTail;
    std::memcpy(&word, p, 8);
    std::memcpy(&lower, kLower, 8);
    std::memcpy(&fold, kFold, 8);
    std::memcpy(&tail, p + 8, 2);
    std::memcpy(&lowerTail, kLower + 8, 2);
    std::memcpy(&foldTail, kFold + 8, 2);
    return (word | fold) == lower && (tail | foldTail) == lowerTail;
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

// What the line scanner needs to know of 64 bytes of text, one bit per byte:
// - `lf`: the line feeds;
// - `events`: the bytes that may change how a line is read: a "<" followed by an "r" or "R" (a
//   reference may start there), a CR not followed by an LF (it is dropped from inside a line),
//   and byte 26 (the end of the file);
// - `quotes`: the double quotes, which enclose a reference's entry.
// Each byte's mark depends on the byte after it too, so 65 bytes are read.
struct Marks
{
    std::uint64_t lf = 0;
    std::uint64_t events = 0;
    std::uint64_t quotes = 0;
};

// Marks `blocks` blocks of 64 bytes from `p`; p[64 * blocks] is read as well.
using Classify = void (*)(const char *p, qsizetype blocks, Marks *out);

void classifyPortable(const char *p, qsizetype blocks, Marks *out)
{
    for (qsizetype b = 0; b < blocks; ++b, p += 64) {
        Marks m;
        for (int i = 0; i < 64; ++i) {
            const std::uint64_t bit = std::uint64_t(1) << i;
            const char c = p[i];
            const char next = p[i + 1];
            const bool start = c == '<' && (next | 0x20) == 'r';
            const bool oddCr = c == '\r' && next != '\n';
            m.lf |= c == '\n' ? bit : 0;
            m.events |= (start || oddCr || c == '\x1a') ? bit : 0;
            m.quotes |= c == '"' ? bit : 0;
        }
        out[b] = m;
    }
}

#if defined(__x86_64__)
// With the vector units: SSE2 is always there on x86-64; AVX2 and AVX-512 are used where the
// processor has them.
__attribute__((target("sse2"))) void classifySse2(const char *p, qsizetype blocks, Marks *out)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i r = _mm_set1_epi8('r');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i sub = _mm_set1_epi8('\x1a');
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i quote = _mm_set1_epi8('"');
    for (qsizetype b = 0; b < blocks; ++b, p += 64) {
        Marks m;
        for (int i = 0; i < 64; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 1));
            const __m128i start =
                _mm_and_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(_mm_or_si128(w, fold), r));
            const __m128i oddCr = _mm_andnot_si128(_mm_cmpeq_epi8(w, lf), _mm_cmpeq_epi8(v, cr));
            const __m128i events = _mm_or_si128(_mm_or_si128(start, oddCr), _mm_cmpeq_epi8(v, sub));
            m.lf |= std::uint64_t(std::uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << i;
            m.events |= std::uint64_t(std::uint16_t(_mm_movemask_epi8(events))) << i;
            m.quotes |= std::uint64_t(std::uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote))))
                        << i;
        }
        out[b] = m;
    }
}

__attribute__((target("avx2"))) void classifyAvx2(const char *p, qsizetype blocks, Marks *out)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i lt = _mm256_set1_epi8('<');
    const __m256i r = _mm256_set1_epi8('r');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i sub = _mm256_set1_epi8('\x1a');
    const __m256i fold = _mm256_set1_epi8(0x20);
    const __m256i quote = _mm256_set1_epi8('"');
    for (qsizetype b = 0; b < blocks; ++b, p += 64) {
        Marks m;
        for (int i = 0; i < 64; i += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i + 1));
            const __m256i start = _mm256_and_si256(_mm256_cmpeq_epi8(v, lt),
                                                   _mm256_cmpeq_epi8(_mm256_or_si256(w, fold), r));
            const __m256i oddCr =
                _mm256_andnot_si256(_mm256_cmpeq_epi8(w, lf), _mm256_cmpeq_epi8(v, cr));
            const __m256i events =
                _mm256_or_si256(_mm256_or_si256(start, oddCr), _mm256_cmpeq_epi8(v, sub));
            m.lf |= std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf))))
                    << i;
            m.events |= std::uint64_t(std::uint32_t(_mm256_movemask_epi8(events))) << i;
            m.quotes |=
                std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, quote))))
                << i;
        }
        out[b] = m;
    }
}

__attribute__((target("avx512f,avx512bw"))) void classifyAvx512(const char *p, qsizetype blocks,
                                                                Marks *out)
{
    const __m512i lf = _mm512_set1_epi8('\n');
    const __m512i lt = _mm512_set1_epi8('<');
    const __m512i r = _mm512_set1_epi8('r');
    const __m512i cr = _mm512_set1_epi8('\r');
    const __m512i sub = _mm512_set1_epi8('\x1a');
    const __m512i fold = _mm512_set1_epi8(0x20);
    const __m512i quote = _mm512_set1_epi8('"');
    for (qsizetype b = 0; b < blocks; ++b, p += 64) {
        const __m512i v = _mm512_loadu_si512(p);
        const __m512i w = _mm512_loadu_si512(p + 1);
        const __mmask64 start =
            _mm512_cmpeq_epi8_mask(v, lt) & _mm512_cmpeq_epi8_mask(_mm512_or_si512(w, fold), r);
        const __mmask64 oddCr = _mm512_cmpeq_epi8_mask(v, cr) & ~_mm512_cmpeq_epi8_mask(w, lf);
        out[b].lf = _mm512_cmpeq_epi8_mask(v, lf);
        out[b].events = start | oddCr | _mm512_cmpeq_epi8_mask(v, sub);
        out[b].quotes = _mm512_cmpeq_epi8_mask(v, quote);
    }
}

#endif

struct Marker
{
    const char *name;
    Classify classify;
    bool (*present)();
};

// Best first.
const Marker kMarkers[] = {
#if defined(__x86_64__)
    {"avx512", classifyAvx512,
     [] {
         __builtin_cpu_init();
         return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
     }},
    {"avx2", classifyAvx2,
     [] {
         __builtin_cpu_init();
         return bool(__builtin_cpu_supports("avx2"));
     }},
    {"sse2", classifySse2, [] { return true; }},
#endif
    {"portable", classifyPortable, [] { return true; }},
};

Classify bestClassify()
{
    for (const Marker &m : kMarkers)
        if (m.present())
            return m.classify;
    return classifyPortable;
}

Classify classify = bestClassify();

} // namespace

QList<QByteArray> markers()
{
    QList<QByteArray> names;
    for (const Marker &m : kMarkers)
        if (m.present())
            names.append(m.name);
    return names;
}

bool useMarker(QByteArrayView name)
{
    for (const Marker &m : kMarkers) {
        if (name == m.name && m.present()) {
            classify = m.classify;
            return true;
        }
    }
    return false;
}

namespace {

// Where the name after the last '/' or '\\' of `entry` starts (0 when there is none): looked
// for eight bytes at a time from the end, as a save does for a million entries.
qsizetype nameStart(QByteArrayView entry)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t kSlashes = 0x2F2F2F2F2F2F2F2Full;     // '/'
    constexpr std::uint64_t kBackslashes = 0x5C5C5C5C5C5C5C5Cull; // '\\'
    // The high bit of each byte of `x` that is zero, exactly (no borrow from byte to byte).
    const auto zeroBytes = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
    const char *p = entry.data();
    qsizetype end = entry.size();
    for (; end >= 8; end -= 8) {
        // Read as a little-endian word: the last byte is the highest.
        const std::uint64_t word = qFromLittleEndian<std::uint64_t>(p + end - 8);
        const std::uint64_t found = zeroBytes(word ^ kSlashes) | zeroBytes(word ^ kBackslashes);
        if (found != 0)
            return end - 8 + (63 - __builtin_clzll(found)) / 8 + 1;
    }
    for (qsizetype i = end - 1; i >= 0; --i)
        if (p[i] == '/' || p[i] == '\\')
            return i + 1;
    return 0;
}

} // namespace

QByteArrayView entryTitle(QByteArrayView entry)
{
    QByteArrayView name = entry.sliced(nameStart(entry));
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
        add(referenceIn(text), text.data() + text.size());
}

void Scanner::add(QByteArrayView entry, const char *readable)
{
    if (m_sink)
        m_sink->append(entry, readable);
    else
        m_entries.append(entry.toByteArray());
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
    static constexpr qsizetype kRef = 10;   // "<REF HREF="
    static constexpr qsizetype kBatch = 64; // blocks marked at a time: 4 KiB of text
    *eof = -1;
    const char *base = data.data();
    const qsizetype n = data.size();
    // Most lines need nothing done: only a line that holds an event (a reference, a CR inside it),
    // that may be too long, or the first line, is looked at, once its LF comes.
    qsizetype lineStart = 0;
    bool open = m_first;
    bool ref = false; // the line holds a reference
    bool odd = false; // a CR stands in the line other than right before its LF
    Marks marks[kBatch];
    char padded[128];
    QByteArray cleaned;
    for (qsizetype batch = 0; batch < n; batch += kBatch * 64) {
        // Every block but the last is marked in place; the last, which may be short and whose
        // next byte is not there, from a copy padded with zero bytes (none of them is looked for).
        const qsizetype whole = std::min(kBatch, (n - 1 - batch) / 64);
        classify(base + batch, whole, marks);
        qsizetype blocks = whole;
        if (whole < kBatch && batch + whole * 64 < n) {
            std::memset(padded, 0, sizeof padded);
            std::memcpy(padded, base + batch + whole * 64, size_t(n - batch - whole * 64));
            classify(padded, 1, marks + whole);
            ++blocks;
        }
        // The entry of the reference line [from, to): between its first two quotes, found in the
        // marks where the line starts in this batch.
        const auto entryOf = [&](qsizetype from, qsizetype to) {
            if (from < batch)
                return referenceIn(QByteArrayView(base + from, to - from));
            qsizetype quote[2];
            int found = 0;
            for (qsizetype k = (from - batch) / 64; found < 2; ++k) {
                const qsizetype block = batch + k * 64;
                if (block >= to)
                    return QByteArrayView();
                std::uint64_t bits = marks[k].quotes;
                if (from > block)
                    bits &= ~std::uint64_t(0) << (from - block);
                for (; bits != 0 && found < 2; bits &= bits - 1)
                    quote[found++] = block + __builtin_ctzll(bits);
            }
            if (quote[1] >= to)
                return QByteArrayView();
            return QByteArrayView(base + quote[0] + 1, quote[1] - quote[0] - 1);
        };
        for (qsizetype k = 0; k < blocks; ++k) {
            const qsizetype block = batch + k * 64;
            const std::uint64_t lf = marks[k].lf;
            // A line that may grow too long in this block is looked at whole (its CRs do not
            // count).
            if (block + 64 - lineStart > kMaxLine)
                open = true;
            std::uint64_t todo = marks[k].events | (open ? lf : 0);
            while (todo != 0) {
                const int bit = __builtin_ctzll(todo);
                const std::uint64_t mark = std::uint64_t(1) << bit;
                const std::uint64_t above = ~((mark << 1) - 1);
                todo &= above;
                const qsizetype at = block + bit;
                if (!open) {
                    // The line started after the last LF before this event.
                    const std::uint64_t before = lf & (mark - 1);
                    if (before != 0)
                        lineStart = block + 64 - __builtin_clzll(before);
                }
                if (open && (lf & mark)) {
                    QByteArrayView text(base + lineStart, at - lineStart);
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
                            add(entryOf(lineStart, at), base + n);
                    }
                    lineStart = at + 1;
                    if (m_stopped)
                        return lineStart;
                    open = ref = odd = false;
                    todo &= ~lf;
                    continue;
                }
                const char c = base[at];
                if (c == '\x1a') {
                    *eof = at;
                    return lineStart;
                }
                if (c == '\r') {
                    odd = true;
                } else {
                    // A reference cannot cross the LF, so one cut off by the data's end is in
                    // the unfinished line, which is read again whole.
                    if (ref || n - at < kRef || !isReference(base + at))
                        continue;
                    ref = true;
                }
                if (!open) {
                    open = true;
                    todo |= lf & above;
                }
            }
            if (!open && lf != 0)
                lineStart = block + 64 - __builtin_clzll(lf);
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
