#include "lineforms.h"

#include "core/entrypath.h"

#include <algorithm>
#include <cstring>

namespace playlistimport::detail {
namespace {

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A line of a file without #EXTM3U counts as an entry only when it looks like one: no control
// characters, and a URL, a folder in it, or a name with an extension. A text file of sentences
// is not a playlist.
bool looksLikeEntry(QByteArrayView line)
{
    for (char c : line)
        if ((uchar(c) < 32 && c != '\t') || c == 127)
            return false;
    if (entrypath::isUrl(line) || line.contains('/') || line.contains('\\'))
        return true;
    const qsizetype dot = line.lastIndexOf('.');
    if (dot <= 0 || line.size() - dot - 1 < 1 || line.size() - dot - 1 > 5)
        return false;
    return std::all_of(line.begin() + dot + 1, line.end(), isAlnum);
}

// The tags of an HLS manifest (a stream's segments or variants, not a playlist of files).
bool isHlsTag(QByteArrayView line)
{
    if (!startsWithNoCase(line, "#ext-x-"))
        return false;
    static constexpr QByteArrayView kTags[] = {"targetduration",
                                               "media-sequence",
                                               "stream-inf",
                                               "version",
                                               "endlist",
                                               "playlist-type",
                                               "i-frames-only",
                                               "media",
                                               "i-frame-stream-inf",
                                               "key",
                                               "map",
                                               "program-date-time",
                                               "discontinuity",
                                               "discontinuity-sequence",
                                               "byterange",
                                               "independent-segments",
                                               "session-data",
                                               "session-key",
                                               "daterange",
                                               "start",
                                               "gap",
                                               "part",
                                               "part-inf",
                                               "server-control",
                                               "skip",
                                               "preload-hint",
                                               "rendition-report",
                                               "define",
                                               "content-steering",
                                               "allow-cache",
                                               "bitrate"};
    qsizetype end = 7;
    while (end < line.size() && line[end] != ':' && !space(line[end]))
        ++end;
    const QByteArrayView name = line.sliced(7, end - 7);
    for (const QByteArrayView tag : kTags)
        if (equalsNoCase(name, tag))
            return true;
    return false;
}

// Whether `title` is the entry's file name without its extension (entrypath::titleBytes), the
// title the writer gives an entry it knows nothing of. Looked for from the entry's last dot.
bool isFileTitle(QByteArrayView title, QByteArrayView entry)
{
    // In place, byte by byte: a title and an extension are a few bytes, where calls to memrchr,
    // memcmp and memchr for each of a million entries cost more than the looks.
    const qsizetype t = title.size();
    const char *e = entry.data();
    const qsizetype n = entry.size();
    qsizetype dot = n - 1;
    while (dot >= 0 && e[dot] != '.')
        --dot;
    if (t > 0 && dot >= 0) {
        const qsizetype at = dot - t;
        if (at >= 1 && (e[at - 1] == '/' || e[at - 1] == '\\')) {
            // Eight bytes at a time, then the rest.
            const char *a = e + at;
            const char *b = title.data();
            qsizetype k = 0;
            for (; k + 8 <= t; k += 8) {
                quint64 x, y;
                std::memcpy(&x, a + k, 8);
                std::memcpy(&y, b + k, 8);
                if (x != y)
                    break;
            }
            while (k < t && a[k] == b[k])
                ++k;
            if (k == t) {
                for (qsizetype x = dot + 1; x < n; ++x)
                    if (e[x] == '/' || e[x] == '\\')
                        return false;
                return true;
            }
        }
    }
    return title == entrypath::titleBytes(entry);
}

// "#EXTINF:" as the writer spells it (or "#EXTINF" without the colon), compared in place.
bool startsWithExtinf(QByteArrayView text, bool colon)
{
    if (text.size() < (colon ? 8 : 7))
        return false;
    if (colon) {
        quint64 word;
        std::memcpy(&word, text.data(), 8);
        quint64 expected;
        std::memcpy(&expected, "#EXTINF:", 8);
        return word == expected;
    }
    return std::memcmp(text.data(), "#EXTINF", 7) == 0;
}

// The first comma from `from` on that is outside double quotes (the text's size when there is
// none). The attribute lists of IPTV lists hold a hundred bytes and six quotes before it: the
// quotes and commas are found sixteen bytes at a time, and whether each comma is inside quotes
// follows from the quotes before it in the block (a running exclusive or of their bits).
qsizetype titleComma(QByteArrayView text, qsizetype from)
{
    const char *p = text.data();
    const qsizetype n = text.size();
    if (from < n && p[from] == ',')
        return from;       // "#EXTINF:-1,...": no attributes at all
    bool inQuotes = false; // before `at`
    qsizetype at = from;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i comma = _mm_set1_epi8(',');
    for (; at + 16 <= n; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
        const unsigned quotes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quote)));
        if (const unsigned commas = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, comma)))) {
            // Bit k: an odd number of quotes in the block up to k.
            unsigned odd = quotes;
            odd ^= odd << 1;
            odd ^= odd << 2;
            odd ^= odd << 4;
            odd ^= odd << 8;
            if (inQuotes)
                odd = ~odd;
            if (const unsigned outside = commas & ~odd & 0xffffu)
                return at + __builtin_ctz(outside);
        }
        inQuotes ^= (__builtin_popcount(quotes) & 1) != 0;
    }
#endif
    for (; at < n; ++at) {
        if (p[at] == '"')
            inQuotes = !inQuotes;
        else if (p[at] == ',' && !inQuotes)
            return at;
    }
    return n;
}

// An M3U file's entries: the location lines, each with the lines since the entry before it: its
// #EXTINF (duration, attributes, title) and the directive lines up to the location, kept as
// they are. The lines of an entry are read where they stand in the piece; only an entry that
// runs over the piece's end is copied. An entry whose text the writer would not give back as
// it is (other spacing or line ends, a blank line, a location written another way) keeps its
// text whole.
class M3u final : public LineForm
{
public:
    M3u(Output &out, bool byteOrderMark)
        : m_out(out)
        , m_byteOrderMark(byteOrderMark)
    {
    }

    void line(QByteArrayView text, QByteArrayView raw, bool stable) override;
    void lineTooLong() override;
    void pieceEnds() override
    {
        if (m_length > 0 && !m_copied)
            copyGroup();
    }
    void finish() override;

private:
    void take(QByteArrayView raw, bool stable);
    void copyGroup()
    {
        m_copy.truncate(0);
        m_copy.append(m_base, m_length);
        m_copied = true;
    }
    QByteArrayView group() const
    {
        return m_copied ? QByteArrayView(m_copy) : QByteArrayView(m_base, m_length);
    }
    void extinf(QByteArrayView text, qsizetype at);
    void location(QByteArrayView t, QByteArrayView text);
    void reset();
    bool endsRight(QByteArrayView text, QByteArrayView raw);

    Output &m_out;
    bool m_byteOrderMark;
    bool m_header = false; // #EXTM3U seen
    bool m_inHead = true;  // before the first entry's lines
    QByteArray m_head;
    bool m_lineEndKnown = false;
    bool m_crlf = false;

    // The entry being read: its lines' text from m_base, or copied.
    const char *m_base = nullptr;
    qsizetype m_length = 0;
    bool m_copied = false;
    QByteArray m_copy;
    bool m_extinf = false;
    bool m_odd = false;
    bool m_titleKnown = false;
    bool m_durationKnown = false;
    qint64 m_duration = 0;
    qsizetype m_titleAt = 0, m_titleLength = 0;
    qsizetype m_attributesAt = 0, m_attributesLength = 0;
    qsizetype m_keptAt = 0, m_keptLength = 0;
    QByteArray m_title; // a title not in UTF-8, read as Windows-1252
    // What the entry carries, made once: zeroing one for each of a million entries cost more
    // than filling it in.
    edit::EntryMetaView m_meta = [] {
        edit::EntryMetaView meta;
        meta.source = edit::MetaSource::M3u;
        return meta;
    }();
};

bool M3u::endsRight(QByteArrayView text, QByteArrayView raw)
{
    const qsizetype end = raw.size() - text.size();
    if (!m_lineEndKnown && end > 0) {
        m_lineEndKnown = true;
        m_crlf = end == 2;
    }
    return m_crlf ? end == 2 : (end == 1 && raw.back() == '\n');
}

void M3u::take(QByteArrayView raw, bool stable)
{
    if (m_length == 0) {
        m_length = raw.size();
        if (stable) {
            m_base = raw.data();
            m_copied = false;
        } else {
            m_copy.truncate(0);
            m_copy.append(raw);
            m_copied = true;
        }
        return;
    }
    if (!m_copied && stable && raw.data() == m_base + m_length) {
        m_length += raw.size();
        return;
    }
    if (!m_copied)
        copyGroup();
    m_copy.append(raw);
    m_length += raw.size();
}

void M3u::reset()
{
    m_length = 0;
    m_copied = false;
    m_extinf = m_odd = m_titleKnown = m_durationKnown = false;
    m_titleLength = m_attributesLength = m_keptLength = 0;
}

void M3u::line(QByteArrayView text, QByteArrayView raw, bool stable)
{
    const QByteArrayView t = trimmed(text);
    // Most directive lines are #EXTINF or #EXTVLCOPT; only "#EXT-X-" needs a closer look.
    if (t.size() > 7 && t[0] == '#' && t[4] == '-' && isHlsTag(t)) {
        m_verdict = Verdict::Stream;
        return;
    }
    if (m_inHead) {
        // The header: #EXTM3U and the lines up to the first entry's.
        if (t.isEmpty() ||
            (t[0] == '#' && !startsWithExtinf(t, false) && !startsWithNoCase(t, "#extinf"))) {
            if (startsWithNoCase(t, "#extm3u"))
                m_header = true;
            endsRight(text, raw);
            m_head.append(raw);
            return;
        }
        m_inHead = false;
    }
    const qsizetype at = m_length;
    take(raw, stable);
    if (!endsRight(text, raw) || t.size() != text.size())
        m_odd = true;
    if (t.isEmpty()) {
        m_odd = true;
        return;
    }
    if (t[0] != '#')
        return location(t, text);
    // (The spelling in any letter case is looked for only past a first look at its fifth letter:
    // an IPTV list's #EXTVLCOPT lines are many.)
    if (startsWithExtinf(t, true) ||
        (t.size() >= 8 && lower(t[4]) == 'i' && startsWithNoCase(t, "#extinf:"))) {
        if (at > 0)
            m_odd = true; // lines before it, or another #EXTINF
        extinf(text, at);
    } else if (!m_extinf) {
        m_odd = true; // a directive before #EXTINF is written after it
    } else {
        if (m_keptLength == 0)
            m_keptAt = at;
        m_keptLength = at + raw.size() - m_keptAt;
    }
}

// "#EXTINF:<duration><attributes>,<title>": the title follows the first comma outside quotes.
void M3u::extinf(QByteArrayView text, qsizetype at)
{
    m_extinf = true;
    m_titleKnown = m_durationKnown = false;
    m_attributesLength = m_keptLength = 0;
    if (!startsWithExtinf(text, true))
        m_odd = true;
    const qsizetype n = text.size();
    qsizetype start = 8;
    while (start < n && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    if (start != 8)
        m_odd = true;
    qsizetype end = start;
    if (end < n && (text[end] == '-' || text[end] == '+'))
        ++end;
    while (end < n && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.'))
        ++end;
    const QByteArrayView seconds = text.sliced(start, end - start);
    const bool minusOne = seconds.size() == 2 && seconds[0] == '-' && seconds[1] == '1';
    m_durationKnown = !minusOne && edit::parseSeconds(seconds, &m_duration);
    // Written back as it is: "-1", or whole seconds without a leading zero, or as the writer
    // spells other durations.
    const bool whole =
        !seconds.isEmpty() && seconds[0] >= '1' && seconds[0] <= '9' && !seconds.contains('.');
    const bool zero = seconds.size() == 1 && seconds[0] == '0';
    if (!(minusOne || zero || whole)) {
        edit::EntryMetaView written;
        written.known = m_durationKnown ? edit::EntryMetaView::Duration : 0;
        written.durationMs = m_duration;
        if (seconds != edit::m3uSeconds(written))
            m_odd = true;
    }
    const qsizetype comma = titleComma(text, end);
    m_attributesAt = at + end;
    m_attributesLength = comma - end;
    if (comma == n) {
        m_odd = true; // no title: the writer would give it one
        return;
    }
    m_titleKnown = true;
    m_titleAt = at + comma + 1;
    m_titleLength = n - comma - 1;
}

void M3u::location(QByteArrayView t, QByteArrayView text)
{
    Q_UNUSED(text);
    if (!m_header && !looksLikeEntry(t)) {
        m_verdict = Verdict::NotAPlaylist;
        return;
    }
    bool asWritten = false;
    const QByteArrayView entry = m_out.resolve(t, Kind::Line, &asWritten);
    if (!asWritten)
        m_odd = true;
    const QByteArrayView lines = group();
    if (!m_odd && m_titleKnown && !m_durationKnown && m_attributesLength == 0 &&
        m_keptLength == 0 && isFileTitle(lines.sliced(m_titleAt, m_titleLength), entry)) {
        // "#EXTINF:-1,<file name>", as Velloren writes an entry it knows nothing of: the entry
        // carries nothing, and is written so again.
        m_out.keep(entry);
        return reset();
    }
    // Every field an M3U entry may carry is set here: the rest stay as made.
    edit::EntryMetaView &meta = m_meta;
    meta.known = 0;
    meta.title = {};
    meta.durationMs = 0;
    meta.original = {};
    if (m_titleKnown) {
        meta.known |= edit::EntryMetaView::Title;
        meta.title = lines.sliced(m_titleAt, m_titleLength);
        if (!printableAscii(meta.title)) {
            if (!meta.title.isValidUtf8()) {
                m_title = entrypath::fromWindows1252(meta.title);
                meta.title = m_title;
                m_odd = true;
            }
            if (entrypath::hasControl(meta.title))
                m_odd = true; // written as a blank
        }
    }
    if (m_durationKnown) {
        meta.known |= edit::EntryMetaView::Duration;
        meta.durationMs = m_duration;
    }
    meta.fromFile = meta.known;
    meta.attributes = lines.sliced(m_attributesAt, m_attributesLength);
    meta.kept = lines.sliced(m_keptAt, m_keptLength);
    if (m_odd)
        meta.original = lines;
    m_out.keep(entry, meta);
    reset();
}

// A line longer than any path or URL: a file without #EXTM3U is no playlist; in the others the
// line is skipped, and the entry it stood in keeps its text.
void M3u::lineTooLong()
{
    if (!m_header)
        m_verdict = Verdict::NotAPlaylist;
    else
        m_odd = true;
}

void M3u::finish()
{
    edit::EntryList *list = m_out.sink();
    if (!list || m_verdict != Verdict::Reading)
        return;
    edit::PlaylistMeta playlist;
    playlist.source = edit::MetaSource::M3u;
    playlist.header = m_head;
    playlist.footer = group().toByteArray(); // lines after the last entry
    playlist.crlf = m_crlf;
    playlist.byteOrderMark = m_byteOrderMark;
    playlist.folder = m_out.folder();
    list->setPlaylistMeta(std::move(playlist));
}

} // namespace

std::unique_ptr<LineForm> makeM3u(Output &out, bool byteOrderMark)
{
    return std::make_unique<M3u>(out, byteOrderMark);
}

} // namespace playlistimport::detail
