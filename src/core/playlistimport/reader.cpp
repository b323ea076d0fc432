/*
 * Takes playlist bytes in pieces of any size and turns them into entries. The first bytes wait
 * until decideHead can choose between the ASX line scanner and the general path, which drops a
 * byte-order mark, turns UTF-16 into UTF-8, skips leading blanks and picks the XML or line reader
 * by the first character left. After each piece on that path the chosen reader's verdict may end
 * the reading. finish() must follow the last piece: it settles a start still undecided, and some
 * forms give their entries only then.
 */
#include "core/playlistimport.h"

#include "common.h"
#include "lineforms.h"
#include "xmlforms.h"

#include "core/asx.h"
#include "core/entrylist.h"

namespace playlistimport {

using namespace detail;

namespace {

constexpr QByteArrayView kHeader("<ASX VERSION=\"3\">");
constexpr qsizetype kMaxHead = 64 * 1024;

} // namespace

QString openFilter()
{
    // English labels, translated where they are shown.
    static const char *const kEntries[][2] = {
        {QT_TRANSLATE_NOOP("filter", "All Playlists"),
         "*.asx;*.wax;*.wvx;*.m3u;*.m3u8;*.pls;*.xspf;*.wpl;*.txt"},
        {QT_TRANSLATE_NOOP("filter", "Media Play List (*.asx)"), "*.asx"},
        {QT_TRANSLATE_NOOP("filter", "Text File (*.txt)"), "*.txt"},
        {QT_TRANSLATE_NOOP("filter", "All Files (*.*)"), "*.*"}};
    QStringList parts;
    for (const auto &[label, patterns] : kEntries)
        parts << QLatin1StringView(label) << QLatin1StringView(patterns);
    // Labels and patterns alternate, as in "Text File (*.txt)|*.txt", so a label must not contain
    // "|".
    return parts.join(QLatin1Char('|'));
}

Reader::Reader(QByteArray folder)
    : m_out(std::make_unique<Output>(std::move(folder)))
{
}

Reader::~Reader() = default;

void Reader::reserve(qsizetype entries)
{
    m_out->entries().reserve(entries);
}

QList<QByteArray> &Reader::entries()
{
    return m_out->entries();
}

qsizetype Reader::skippedLines() const
{
    return m_lines ? m_lines->skippedLines() : 0;
}

// Call this before the first feed: the ASX scanner takes m_sink once, when decideHead creates it,
// and XmlDocument asks for the sink at the root element.
void Reader::setSink(edit::EntryList *list)
{
    m_sink = list;
    m_out->setSink(list);
}

bool Reader::stopped() const
{
    return m_stage == Stage::Done || (m_stage == Stage::Legacy && m_legacy->stopped());
}

void Reader::feed(QByteArrayView chunk)
{
    switch (m_stage) {
    case Stage::Head:
        if (m_head.isEmpty()) {
            // Usually the first piece decides: no copy of it is needed.
            decideHead(chunk, false);
            if (m_stage == Stage::Head)
                m_head.append(chunk);
        } else {
            m_head.append(chunk);
            // Moved out first, so m_head is empty if this piece decides; the joined bytes go back
            // only while the start stays undecided.
            const QByteArray head = std::move(m_head);
            m_head = QByteArray();
            decideHead(head, false);
            if (m_stage == Stage::Head)
                m_head = head;
        }
        return;
    case Stage::Legacy:
        m_legacy->feed(chunk);
        return;
    case Stage::Done:
        return;
    default:
        break;
    }
    // The decoder keeps its state between calls, so a character split across two pieces still
    // comes out whole.
    if (m_utf16) {
        const QByteArray utf8 = QString(m_utf16->decode(chunk)).toUtf8();
        feedUtf8(utf8);
    } else {
        feedUtf8(chunk);
    }
}

// The start of the file decides how the rest is read: a first line that is the ASX header goes
// to the ASX line scanner, as it always did; anything else loses its byte-order mark (UTF-16
// is read as UTF-8 from then on) and is recognised by its first characters.
void Reader::decideHead(QByteArrayView head, bool final)
{
    // Compares the first line with kHeader, ignoring case and "\r". A line of <asx version="3">
    // matches; <asx version="3.0"> fails at the "." and goes to the XML reader.
    enum { Undecided, Yes, No } header = Undecided;
    qsizetype matched = 0;
    for (char c : head) {
        if (c == '\r')
            continue;
        if (c == '\n' || c == '\x1a') {
            header = matched == kHeader.size() ? Yes : No;
            break;
        }
        if (matched == kHeader.size() || lower(c) != lower(kHeader[matched])) {
            header = No;
            break;
        }
        ++matched;
    }
    // With no line end by the end of the file or past kMaxHead, a complete match still counts as
    // the header.
    if (header == Undecided && (final || head.size() > kMaxHead))
        header = matched == kHeader.size() ? Yes : No;
    // A mismatch is not acted on below three bytes, since a UTF-8 byte-order mark may have arrived
    // only in part.
    if (header == Undecided || (header == No && head.size() < 3 && !final))
        return;
    if (header == Yes) {
        m_stage = Stage::Legacy;
        m_form = Form::AsxText;
        m_legacy = std::make_unique<asx::Scanner>();
        m_legacy->setSink(m_sink);
        m_legacy->feed(head);
        return;
    }
    m_stage = Stage::Lead;
    QByteArrayView rest = head;
    if (rest.startsWith("\xef\xbb\xbf")) {
        rest = rest.sliced(3);
        m_byteOrderMark = true;
    } else if (rest.startsWith("\xff\xfe")) {
        m_utf16.emplace(QStringConverter::Utf16LE);
        rest = rest.sliced(2);
    } else if (rest.startsWith("\xfe\xff")) {
        m_utf16.emplace(QStringConverter::Utf16BE);
        rest = rest.sliced(2);
    }
    // The stage is already Lead, so this call passes the Head case and goes through the UTF-16
    // decoder if one was set.
    feed(rest);
}

void Reader::feedUtf8(QByteArrayView data)
{
    if (m_stage == Stage::Lead) {
        qsizetype i = 0;
        while (i < data.size() && space(data[i]))
            ++i;
        // Only blanks so far: the stage stays Lead, and finish() then reports an M3U without
        // entries.
        if (i == data.size())
            return;
        data = data.sliced(i);
        if (data[0] == '<') {
            m_stage = Stage::Xml;
            m_xml = std::make_unique<XmlDocument>(*m_out);
        } else {
            m_stage = Stage::Lines;
            m_lines = std::make_unique<LineDocument>(*m_out, m_byteOrderMark);
        }
    }
    if (m_stage == Stage::Lines)
        m_lines->feed(data);
    else if (m_stage == Stage::Xml)
        m_xml->feed(data);
    look();
}

void Reader::look()
{
    const Verdict verdict = m_lines ? m_lines->verdict()
                            : m_xml ? m_xml->verdict()
                                    : Verdict::Reading;
    if (verdict == Verdict::NotAPlaylist) {
        notAPlaylist();
    } else if (verdict == Verdict::Stream) {
        // An HLS manifest: the file itself is the one entry (given at the end).
        m_out->clear();
        m_form = Form::Hls;
        m_stage = Stage::Done;
    } else {
        m_form = m_lines ? m_lines->form() : m_xml ? m_xml->form() : m_form;
    }
}

void Reader::notAPlaylist()
{
    m_form = Form::NotAPlaylist;
    m_stage = Stage::Done;
    m_out->clear();
}

void Reader::finish()
{
    if (m_stage == Stage::Head) {
        const QByteArray head = std::move(m_head);
        m_head = QByteArray();
        decideHead(head, true);
    }
    switch (m_stage) {
    case Stage::Legacy:
        m_legacy->finish();
        // The scanner collects in a list of its own, which replaces the one in m_out.
        m_out->entries() = std::move(m_legacy->entries());
        break;
    case Stage::Lead:
        m_form = Form::M3u; // nothing but blanks: a playlist without entries
        break;
    case Stage::Lines:
        m_lines->finish();
        // Finishing can change the verdict or the form, so both are read again.
        look();
        break;
    case Stage::Xml:
        m_xml->finish();
        look();
        break;
    default:
        break;
    }
    // Added last because look() clears the output when it meets a stream manifest.
    if (m_form == Form::Hls && !m_fileEntry.isEmpty())
        m_out->keep(m_fileEntry);
    m_stage = Stage::Done;
}

QList<QByteArray> readEntries(QByteArrayView data, const QByteArray &folder, bool *isPlaylist)
{
    Reader reader(folder);
    reader.feed(data);
    reader.finish();
    if (isPlaylist)
        *isPlaylist = reader.isPlaylist();
    return std::move(reader.entries());
}

} // namespace playlistimport
