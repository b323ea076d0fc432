#include "entrysearch.h"

#include <QHash>

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace entrysearch {
namespace {

// Ends each field of a row's text; folded text never holds it (controls fold to blanks).
constexpr char kEnd = '\n';

// The length of the UTF-8 sequence at `p` (at most `left` bytes) and its code point; 0 when the
// bytes there are no valid sequence.
int decode(const unsigned char *p, qsizetype left, char32_t *code)
{
    const unsigned char c = p[0];
    int length;
    char32_t value;
    if (c >= 0xc2 && c <= 0xdf) {
        length = 2;
        value = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        length = 3;
        value = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        length = 4;
        value = c & 0x07;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
        value = (value << 6) | (p[i] & 0x3f);
    }
    // Overlong forms, surrogates and values past Unicode are no valid sequence.
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10ffff)) ||
        (value >= 0xd800 && value <= 0xdfff))
        return 0;
    *code = value;
    return length;
}

struct Ascii
{
    char table[128];
    constexpr Ascii()
        : table()
    {
        for (int c = 0; c < 128; ++c)
            table[c] = c < 0x20 || c == 0x7f  ? ' '
                       : c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a')
                                              : char(c);
    }
};
constexpr Ascii kAscii{};

// A byte buffer filled through a pointer: the folding of a million entries appends a hundred
// million bytes, one at a time.
class Output
{
public:
    // Writes `bytes` from its start (`append`: after what it holds), with room for `guess` bytes.
    explicit Output(QByteArray &bytes, qsizetype guess, bool append = false)
        : m_bytes(bytes)
    {
        const qsizetype from = append ? m_bytes.size() : 0;
        m_bytes.resize(from + std::max<qsizetype>(guess, 64));
        m_at = m_bytes.data() + from;
        m_end = m_bytes.data() + m_bytes.size();
    }
    ~Output() { m_bytes.truncate(size()); }
    qsizetype size() const { return m_at - m_bytes.constData(); }
    // Room for `n` more bytes.
    char *room(qsizetype n)
    {
        if (m_end - m_at < n) {
            const qsizetype used = size();
            m_bytes.resize(std::max(used + n, m_bytes.size() + m_bytes.size() / 2));
            m_at = m_bytes.data() + used;
            m_end = m_bytes.data() + m_bytes.size();
        }
        return m_at;
    }
    void advance(qsizetype n) { m_at += n; }
    void put(char c) { *room(1) = c, ++m_at; }

private:
    QByteArray &m_bytes;
    char *m_at;
    char *m_end;
};

// Folds text into an output, with the folded forms of the characters beyond ASCII kept as they
// are worked out: a list holds few distinct ones.
class Folder
{
public:
    void append(Output &out, QByteArrayView text)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(text.data());
        const qsizetype n = text.size();
        // Folded ASCII is as long as it was: room for all of it, and more as needed beyond.
        char *to = out.room(n);
        qsizetype i = 0;
        qsizetype written = 0;
        while (i < n) {
            const unsigned char c = p[i];
            if (c < 0x80) {
                to[written++] = kAscii.table[c];
                ++i;
                continue;
            }
            char32_t code = 0;
            const int length = decode(p + i, n - i, &code);
            if (length == 0) {
                to[written++] = char(c);
                ++i;
                continue;
            }
            const QByteArray &folded = foldedChar(code);
            i += length;
            out.advance(written);
            to = out.room(folded.size() + (n - i));
            std::memcpy(to, folded.constData(), size_t(folded.size()));
            out.advance(folded.size());
            to += folded.size();
            written = 0;
        }
        out.advance(written);
    }

private:
    const QByteArray &foldedChar(char32_t code)
    {
        auto it = m_cache.constFind(code);
        if (it != m_cache.constEnd())
            return *it;
        const QString decomposed =
            QString::fromUcs4(&code, 1).normalized(QString::NormalizationForm_KD);
        QString kept;
        for (const QChar ch : decomposed) {
            const QChar::Category category = ch.category();
            if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
                category == QChar::Mark_Enclosing)
                continue;
            kept.append(category == QChar::Other_Control ? QChar(u' ') : ch);
        }
        return *m_cache.insert(code, kept.toCaseFolded().toUtf8());
    }

    QHash<char32_t, QByteArray> m_cache;
};

// The first place from `at` on where `needle` (two bytes or more) stands, before `end`; null for
// none. Candidates are the places where the needle's first and last bytes both stand, found 32
// (16) at a time; only they are compared whole.
#if defined(__x86_64__)
__attribute__((target("avx2"))) const char *searchAvx2(const char *at, const char *end,
                                                       QByteArrayView needle)
{
    const qsizetype n = needle.size();
    const __m256i first = _mm256_set1_epi8(needle.front());
    const __m256i last = _mm256_set1_epi8(needle.back());
    for (; end - at >= n - 1 + 32; at += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + n - 1));
        auto mask = unsigned(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (std::memcmp(at + bit + 1, needle.data() + 1, size_t(n - 2)) == 0)
                return at + bit;
            mask &= mask - 1;
        }
    }
    return static_cast<const char *>(::memmem(at, size_t(end - at), needle.data(), size_t(n)));
}

const char *searchSse2(const char *at, const char *end, QByteArrayView needle)
{
    const qsizetype n = needle.size();
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    for (; end - at >= n - 1 + 16; at += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + n - 1));
        auto mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (std::memcmp(at + bit + 1, needle.data() + 1, size_t(n - 2)) == 0)
                return at + bit;
            mask &= mask - 1;
        }
    }
    return static_cast<const char *>(::memmem(at, size_t(end - at), needle.data(), size_t(n)));
}
#endif

const char *search(const char *at, const char *end, QByteArrayView needle)
{
    if (needle.size() == 1)
        return static_cast<const char *>(std::memchr(at, needle.front(), size_t(end - at)));
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? searchAvx2(at, end, needle) : searchSse2(at, end, needle);
#else
    return static_cast<const char *>(
        ::memmem(at, size_t(end - at), needle.data(), size_t(needle.size())));
#endif
}

// Row `row`'s text: its location, then its title and artist where known, each ended by kEnd.
void foldRow(Folder &folder, Output &out, const edit::EntryList &list, qsizetype row)
{
    folder.append(out, list.at(row));
    out.put(kEnd);
    if (!list.hasMeta(row))
        return;
    const edit::EntryMetaView meta = list.metaView(row);
    for (auto [field, text] : {std::pair{edit::EntryMetaView::Title, meta.title},
                               std::pair{edit::EntryMetaView::Artist, meta.artist}}) {
        if (meta.has(field) && !text.isEmpty()) {
            folder.append(out, text);
            out.put(kEnd);
        }
    }
}

// The texts (of `starts`: where each starts, and the end) that hold `needle`, ascending.
void findIn(const QByteArray &text, const std::vector<qsizetype> &starts, QByteArrayView needle,
            std::vector<qsizetype> *found)
{
    if (starts.size() < 2)
        return;
    const char *base = text.constData();
    const char *end = base + starts.back();
    const char *at = base;
    qsizetype row = 0;
    const qsizetype last = qsizetype(starts.size()) - 2;
    while (at < end) {
        const char *hit = search(at, end, needle);
        if (!hit)
            break;
        const qsizetype offset = hit - base;
        // The row holding the hit: hits come in order, so the rows are walked forward; far
        // ones are found by halving.
        if (starts[size_t(row) + 1] <= offset) {
            if (row + 8 < last && starts[size_t(row) + 8] <= offset)
                row = qsizetype(std::upper_bound(starts.begin() + row, starts.end() - 1, offset) -
                                starts.begin()) -
                      1;
            else
                while (starts[size_t(row) + 1] <= offset)
                    ++row;
        }
        found->push_back(row);
        at = base + starts[size_t(row) + 1];
        ++row;
        if (row > last)
            break;
    }
}

} // namespace

QByteArray folded(QByteArrayView utf8)
{
    QByteArray bytes;
    {
        Output out(bytes, utf8.size());
        Folder().append(out, utf8);
    }
    return bytes;
}

void Index::build(const edit::EntryList &list)
{
    clear();
    const qsizetype count = list.size();
    m_starts.resize(size_t(count) + 1);
    {
        Output out(m_text, list.liveBytes() + count * 2);
        Folder folder;
        for (qsizetype row = 0; row < count; ++row) {
            m_starts[size_t(row)] = out.size();
            foldRow(folder, out, list, row);
        }
        m_starts[size_t(count)] = out.size();
    }
    // Grown beyond the guess by titles and artists: the rest of the block goes back.
    m_text.squeeze();
}

bool Index::refold(const edit::EntryList &list, qsizetype first, qsizetype last)
{
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, size() - 1);
    if (first > last)
        return true;
    // A list read whole while the index is kept folds every row again once: its new texts (the
    // locations with titles and artists) stay under twice the locations'.
    if (m_again.size() > 2 * m_text.size())
        return false;
    if (m_againStarts.empty())
        m_againStarts.push_back(0);
    const auto blank = [](QByteArray &text, qsizetype from, qsizetype to) {
        // A needle never holds kEnd: a blanked text matches nothing.
        std::memset(text.data() + from, kEnd, size_t(to - from));
    };
    {
        Output out(m_again, (last - first + 1) * 64, true);
        Folder folder;
        for (qsizetype row = first; row <= last; ++row) {
            const auto earlier = m_againOf.constFind(row);
            if (earlier != m_againOf.cend())
                blank(m_again, m_againStarts[size_t(*earlier)],
                      m_againStarts[size_t(*earlier) + 1]);
            else
                blank(m_text, m_starts[size_t(row)], m_starts[size_t(row) + 1]);
            m_againOf.insert(row, qsizetype(m_againRows.size()));
            m_againRows.push_back(row);
            foldRow(folder, out, list, row);
            m_againStarts.push_back(out.size());
        }
    }
    return true;
}

void Index::clear()
{
    m_text = QByteArray();
    m_starts = {};
    m_again = QByteArray();
    m_againStarts = {};
    m_againRows = {};
    m_againOf = {};
}

qsizetype Index::memoryBytes() const
{
    return m_text.capacity() + qsizetype(m_starts.capacity() * sizeof(qsizetype)) +
           m_again.capacity() +
           qsizetype((m_againStarts.capacity() + m_againRows.capacity()) * sizeof(qsizetype)) +
           m_againOf.capacity() * qsizetype(2 * sizeof(qsizetype) + sizeof(void *));
}

std::vector<qsizetype> Index::find(const QString &text) const
{
    std::vector<qsizetype> rows;
    const QByteArray needle = folded(text.toUtf8());
    if (needle.isEmpty())
        return rows;
    findIn(m_text, m_starts, needle, &rows);
    if (m_againRows.empty())
        return rows;
    std::vector<qsizetype> again;
    findIn(m_again, m_againStarts, needle, &again);
    const auto middle = qsizetype(rows.size());
    for (qsizetype at : again)
        rows.push_back(m_againRows[size_t(at)]);
    std::sort(rows.begin() + middle, rows.end());
    std::inplace_merge(rows.begin(), rows.begin() + middle, rows.end());
    return rows;
}

qsizetype step(const std::vector<qsizetype> &matches, qsizetype current, bool forward)
{
    if (matches.empty())
        return -1;
    const qsizetype n = qsizetype(matches.size());
    if (forward) {
        const auto it = std::upper_bound(matches.begin(), matches.end(), current);
        return it == matches.end() ? 0 : qsizetype(it - matches.begin());
    }
    const auto it = std::lower_bound(matches.begin(), matches.end(), current);
    return it == matches.begin() ? n - 1 : qsizetype(it - matches.begin()) - 1;
}

} // namespace entrysearch
