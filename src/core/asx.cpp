#include "asx.h"

#include "entrylist.h"

#include <QCoreApplication>
#include <QtEndian>

#include <bit>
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

// What the scanner needs to know of 64 bytes of text, one bit per byte:
// - `lf`: the line feeds;
// - `starts`: each "<" followed by an "r" or "R", where a reference may start;
// - `quotes`: the double quotes, which enclose a reference's entry.
// Each byte's mark depends on the byte after it too, so 65 bytes are read.
struct Marks
{
    std::uint64_t lf = 0;
    std::uint64_t starts = 0;
    std::uint64_t quotes = 0;
};

// Marks `blocks` blocks of 64 bytes from `p`; p[64 * blocks] is read as well. Returns whether the
// bytes hold a CR not followed by an LF (dropped from inside a line) or a byte 26 (the end of the
// file): text that is read line by line.
using Classify = bool (*)(const char *p, qsizetype blocks, Marks *out);

bool classifyPortable(const char *p, qsizetype blocks, Marks *out)
{
    bool odd = false;
    for (qsizetype b = 0; b < blocks; ++b, p += 64) {
        Marks m;
        for (int i = 0; i < 64; ++i) {
            const std::uint64_t bit = std::uint64_t(1) << i;
            const char c = p[i];
            const char next = p[i + 1];
            const bool start = c == '<' && (next | 0x20) == 'r';
            const bool oddCr = c == '\r' && next != '\n';
            m.lf |= c == '\n' ? bit : 0;
            m.starts |= start ? bit : 0;
            m.quotes |= c == '"' ? bit : 0;
            odd |= oddCr || c == '\x1a';
        }
        out[b] = m;
    }
    return odd;
}

#if defined(__x86_64__)
// With the vector units: SSE2 is always there on x86-64; AVX2 and AVX-512 are used where the
// processor has them.
__attribute__((target("sse2"))) bool classifySse2(const char *p, qsizetype blocks, Marks *out)
{
    __m128i odd = _mm_setzero_si128();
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
            odd = _mm_or_si128(odd, _mm_or_si128(oddCr, _mm_cmpeq_epi8(v, sub)));
            m.lf |= std::uint64_t(std::uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << i;
            m.starts |= std::uint64_t(std::uint16_t(_mm_movemask_epi8(start))) << i;
            m.quotes |= std::uint64_t(std::uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote))))
                        << i;
        }
        out[b] = m;
    }
    return _mm_movemask_epi8(odd) != 0;
}

__attribute__((target("avx2"))) bool classifyAvx2(const char *p, qsizetype blocks, Marks *out)
{
    __m256i odd = _mm256_setzero_si256();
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
            odd = _mm256_or_si256(odd, _mm256_or_si256(oddCr, _mm256_cmpeq_epi8(v, sub)));
            m.lf |= std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf))))
                    << i;
            m.starts |= std::uint64_t(std::uint32_t(_mm256_movemask_epi8(start))) << i;
            m.quotes |=
                std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, quote))))
                << i;
        }
        out[b] = m;
    }
    return !_mm256_testz_si256(odd, odd);
}

__attribute__((target("avx512f,avx512bw"))) bool classifyAvx512(const char *p, qsizetype blocks,
                                                                Marks *out)
{
    __mmask64 odd = 0;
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
        out[b].starts = start;
        out[b].quotes = _mm512_cmpeq_epi8_mask(v, quote);
        odd |= oddCr | _mm512_cmpeq_epi8_mask(v, sub);
    }
    return odd != 0;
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
        return QCoreApplication::translate("asx", "its name holds a double quote");
    if (entry.contains('\n'))
        return QCoreApplication::translate("asx", "its name holds a line break");
    if (entry.contains('\r'))
        return QCoreApplication::translate("asx", "its name holds a carriage return");
    if (entry.contains('\x1a'))
        return QCoreApplication::translate("asx",
                                           "its name holds the end-of-file character (byte 26)");
    // The title line would read as one more reference.
    if (holdsReference(entryTitle(entry)))
        return QCoreApplication::translate("asx", "its name holds \"<ref href=\"");
    // The reference line is the longest line of an entry: `   <ref href="` entry `" />`.
    if (entry.size() + 18 > Scanner::kMaxLine)
        return QCoreApplication::translate("asx",
                                           "its name is longer than a playlist line can hold");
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

namespace {

// A piece of text marked for Scanner::lines: 64 blocks of 64 bytes.
struct MarkedBatch
{
    static constexpr qsizetype kBlocks = 64;
    static constexpr qsizetype kBytes = kBlocks * 64;

    Marks marks[kBlocks];
    // Where a "<" followed by "r" or "R" stands, from the batch's start.
    std::uint16_t starts[kBytes];
    qsizetype count = 0;
    // No CR but before an LF and no byte 26, and an LF in the batch unless it ends the text: a
    // line that does not hold a whole batch is shorter than two, far from the longest.
    bool plain = false;
};

// Marks the batch at `from` of the `n` bytes at `base`; the last block, which may be short and
// whose next byte is not there, from a copy padded with zero bytes (none of them is looked for).
void markBatch(const char *base, qsizetype n, qsizetype from, MarkedBatch *batch)
{
    const qsizetype whole = std::min(MarkedBatch::kBlocks, (n - 1 - from) / 64);
    bool odd = classify(base + from, whole, batch->marks);
    qsizetype blocks = whole;
    if (whole < MarkedBatch::kBlocks && from + whole * 64 < n) {
        char padded[128] = {};
        std::memcpy(padded, base + from + whole * 64, size_t(n - from - whole * 64));
        odd |= classify(padded, 1, batch->marks + whole);
        ++blocks;
    }
    std::uint64_t lf = 0;
    qsizetype count = 0;
    for (qsizetype k = 0; k < blocks; ++k) {
        lf |= batch->marks[k].lf;
        for (std::uint64_t bits = batch->marks[k].starts; bits != 0; bits &= bits - 1)
            batch->starts[count++] = std::uint16_t(k * 64 + __builtin_ctzll(bits));
    }
    for (qsizetype k = blocks; k < MarkedBatch::kBlocks; ++k)
        batch->marks[k] = Marks();
    batch->count = count;
    batch->plain = !odd && (lf != 0 || from + MarkedBatch::kBytes > n);
}

// The lowest set bit of the 192 bits (a, b, c), counted from a's lowest; 192 for none.
inline int firstBit(std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    const int inC = 128 + std::countr_zero(c);
    const int inB = b != 0 ? 64 + std::countr_zero(b) : inC;
    return a != 0 ? std::countr_zero(a) : inB;
}

// The lowest two.
inline void firstTwo(std::uint64_t a, std::uint64_t b, std::uint64_t c, int *first, int *second)
{
    *first = firstBit(a, b, c);
    // Less the lowest bit.
    const std::uint64_t a2 = a & (a - 1);
    const std::uint64_t b2 = a != 0 ? b : b & (b - 1);
    const std::uint64_t c2 = (a | b) != 0 ? c : c & (c - 1);
    *second = firstBit(a2, b2, c2);
}

} // namespace

qsizetype Scanner::linesOneByOne(QByteArrayView data, qsizetype from, qsizetype until,
                                 qsizetype *eof)
{
    const char *base = data.data();
    const qsizetype n = data.size();
    QByteArray cleaned;
    qsizetype start = from;
    while (start < std::min(until, n)) {
        const char *p = base + start;
        const void *lf = std::memchr(p, '\n', size_t(n - start));
        const qsizetype end = lf ? static_cast<const char *>(lf) - base : n;
        if (const void *sub = std::memchr(p, '\x1a', size_t(end - start))) {
            *eof = static_cast<const char *>(sub) - base;
            return start;
        }
        if (!lf)
            return start;
        QByteArrayView text(p, end - start);
        if (text.endsWith('\r'))
            text.chop(1);
        if (text.contains('\r')) {
            // Into a buffer kept from line to line.
            cleaned.resize(text.size());
            char *out = cleaned.data();
            for (char c : text)
                if (c != '\r')
                    *out++ = c;
            text = QByteArrayView(cleaned.constData(), out - cleaned.constData());
        }
        line(text);
        start = end + 1;
        if (m_stopped)
            break;
    }
    return start;
}

qsizetype Scanner::lines(QByteArrayView data, qsizetype *eof)
{
    static constexpr qsizetype kRef = 10; // "<REF HREF="
    *eof = -1;
    const char *base = data.data();
    const qsizetype n = data.size();
    qsizetype next = 0; // where the next line starts that is still to be read
    // The first line, the header, is read by itself.
    if (m_first) {
        next = linesOneByOne(data, 0, 1, eof);
        if (m_stopped || *eof >= 0 || next == 0)
            return next;
    }
    // Two batches are marked at a time: the one read and the next, where its last line may end.
    MarkedBatch batches[2];
    const qsizetype batchCount = (n + MarkedBatch::kBytes - 1) / MarkedBatch::kBytes;
    const auto marksOf = [&](qsizetype block) -> const Marks & {
        return batches[(block / MarkedBatch::kBlocks) & 1].marks[block % MarkedBatch::kBlocks];
    };
    if (batchCount > 0)
        markBatch(base, n, 0, &batches[0]);
    for (qsizetype k = 0; k < batchCount; ++k) {
        const MarkedBatch &batch = batches[k & 1];
        const bool last = k + 1 == batchCount;
        if (!last)
            markBatch(base, n, (k + 1) * MarkedBatch::kBytes, &batches[(k + 1) & 1]);
        const qsizetype batchEnd = std::min(n, (k + 1) * MarkedBatch::kBytes);
        if (!batch.plain) {
            next = linesOneByOne(data, next, batchEnd, eof);
            if (m_stopped || *eof >= 0 || next < batchEnd)
                return next;
            continue;
        }
        const bool nextPlain = last || batches[(k + 1) & 1].plain;
        const qsizetype marked = (last ? k + 1 : k + 2) * MarkedBatch::kBlocks;
        for (qsizetype i = 0; i < batch.count; ++i) {
            const qsizetype at = k * MarkedBatch::kBytes + batch.starts[i];
            // A reference cannot cross the LF, so one cut off by the data's end is in the
            // unfinished line, which is read again whole.
            if (at < next || n - at < kRef || !isReference(base + at))
                continue;
            const qsizetype block = at / 64;
            const int bit = int(at % 64);
            const Marks &marks = marksOf(block);
            const std::uint64_t before = (std::uint64_t(1) << bit) - 1;
            // The line starts after the last LF before the reference.
            qsizetype lineStart;
            bool quoteBefore;
            if (const std::uint64_t lf = marks.lf & before; lf != 0) {
                const int startBit = 64 - __builtin_clzll(lf);
                lineStart = block * 64 + startBit;
                quoteBefore = ((marks.quotes & before) >> startBit) != 0;
            } else {
                lineStart = at;
                while (lineStart > next && base[lineStart - 1] != '\n')
                    --lineStart;
                quoteBefore = std::memchr(base + lineStart, '"', size_t(at - lineStart)) != nullptr;
            }
            // It ends at the next LF, and its entry is between its first two quotes: most often
            // both are found in the marks of its block and the two after.
            qsizetype end = -1;
            QByteArrayView entry;
            if (!quoteBefore && block + 2 < marked) {
                const Marks &second = marksOf(block + 1);
                const Marks &third = marksOf(block + 2);
                const int lineEnd = firstBit(marks.lf & ~before, second.lf, third.lf);
                if (lineEnd < 192) {
                    int open, close;
                    firstTwo(marks.quotes & ~before, second.quotes, third.quotes, &open, &close);
                    end = block * 64 + lineEnd;
                    if (close < lineEnd)
                        entry = QByteArrayView(base + block * 64 + open + 1, close - open - 1);
                }
            }
            if (end < 0) {
                const void *lf = std::memchr(base + at, '\n', size_t(n - at));
                if (!lf) // the unfinished line, which may hold a byte 26 further on
                    return linesOneByOne(data, lineStart, n, eof);
                end = static_cast<const char *>(lf) - base;
                // A CR before the LF is no quote, so it changes nothing here.
                entry = referenceIn(QByteArrayView(base + lineStart, end - lineStart));
            }
            // A line that ends in a batch that is not plain is read with that batch's lines.
            if (end >= batchEnd && !nextPlain) {
                next = lineStart;
                break;
            }
            add(entry, base + n);
            next = end + 1;
        }
    }
    // No line in plain text is longer than two batches, so the last LF is near the end.
    if (next >= n)
        return next;
    const void *lf = memrchr(base + next, '\n', size_t(n - next));
    return lf ? static_cast<const char *>(lf) - base + 1 : next;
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
