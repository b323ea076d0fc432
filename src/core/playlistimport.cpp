#include "playlistimport.h"

#include "asx.h"
#include "entrylist.h"
#include "entrypath.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <sys/stat.h>

namespace playlistimport {
namespace {

constexpr QByteArrayView kHeader("<ASX VERSION=\"3\">");
constexpr qsizetype kMaxTag = 64 * 1024;
constexpr qsizetype kMaxHead = 64 * 1024;

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool equalsNoCase(QByteArrayView text, QByteArrayView lowerWord)
{
    if (text.size() != lowerWord.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lowerWord[i])
            return false;
    return true;
}

bool startsWithNoCase(QByteArrayView text, QByteArrayView lowerWord)
{
    return text.size() >= lowerWord.size() && equalsNoCase(text.first(lowerWord.size()), lowerWord);
}

bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && space(text[start]))
        ++start;
    while (end > start && space(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

bool exists(const QByteArray &path)
{
    struct stat st;
    return !path.contains('\0') && ::stat(path.constData(), &st) == 0;
}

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

// The number after `lowerKey` in an INI key ("File12" -> 12), or -1.
qint64 numberedKey(QByteArrayView key, QByteArrayView lowerKey)
{
    if (!startsWithNoCase(key, lowerKey) || key.size() == lowerKey.size() ||
        key.size() > lowerKey.size() + 12)
        return -1;
    qint64 n = 0;
    for (char c : key.sliced(lowerKey.size())) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The local name of an element: "xspf:Location" -> "Location".
QByteArrayView localName(QByteArrayView name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i)
        if (name[i] == ':')
            return name.sliced(i + 1);
    return name;
}

// The raw value of attribute `lowerName` in the text after an element's name: any letter case,
// blanks around "=", double, single or no quotes.
std::optional<QByteArrayView> attribute(QByteArrayView text, QByteArrayView lowerName)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (space(text[i]) || text[i] == '/'))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && !space(text[i]) && text[i] != '=' && text[i] != '/')
            ++i;
        const QByteArrayView name = text.sliced(nameStart, i - nameStart);
        while (i < n && space(text[i]))
            ++i;
        if (i >= n || text[i] != '=') {
            if (i == nameStart)
                ++i; // a stray character
            continue;
        }
        ++i;
        while (i < n && space(text[i]))
            ++i;
        qsizetype valueStart = i, valueEnd;
        if (i < n && (text[i] == '"' || text[i] == '\'')) {
            const char quote = text[i];
            valueStart = ++i;
            while (i < n && text[i] != quote)
                ++i;
            valueEnd = i;
            if (i < n)
                ++i;
        } else {
            while (i < n && !space(text[i]))
                ++i;
            valueEnd = i;
        }
        if (equalsNoCase(name, lowerName))
            return text.sliced(valueStart, valueEnd - valueStart);
    }
    return std::nullopt;
}

// "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#38;" and "&#x26;" as their characters; any
// other "&" (a raw one in a URL, say) stays as it is.
QByteArray withReferences(QByteArrayView text)
{
    if (!text.contains('&'))
        return text.toByteArray();
    QByteArray out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out.append(text[i++]);
            continue;
        }
        const qsizetype semicolon = text.indexOf(';', i);
        const QByteArrayView name =
            semicolon > i && semicolon - i <= 10 ? text.sliced(i + 1, semicolon - i - 1) : "";
        static constexpr struct
        {
            QByteArrayView name;
            char c;
        } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool done = false;
        for (const auto &named : kNamed) {
            if (name == named.name) {
                out.append(named.c);
                done = true;
            }
        }
        if (!done && name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            bool ok = false;
            const uint code = QByteArrayView(name.sliced(hex ? 2 : 1)).toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff)) {
                entrypath::appendUtf8(out, code);
                done = true;
            }
        }
        if (done) {
            i = semicolon + 1;
        } else {
            out.append('&');
            ++i;
        }
    }
    return out;
}

} // namespace

QString openFilter()
{
    return QStringLiteral(
        "All Playlists|*.asx;*.wax;*.wvx;*.m3u;*.m3u8;*.pls;*.xspf;*.wpl;*.txt|"
        "Media Play List (*.asx)|*.asx|Text File (*.txt)|*.txt|All Files (*.*)|*.*");
}

Reader::Reader(QByteArray folder)
    : m_folder(std::move(folder))
    // Below "/" a name joined to the folder would start with "//".
    , m_folderClean(m_folder.startsWith('/') && m_folder != "/" && entrypath::isClean(m_folder))
{
}

Reader::~Reader() = default;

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
    if (header == Undecided && (final || head.size() > kMaxHead))
        header = matched == kHeader.size() ? Yes : No;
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
    } else if (rest.startsWith("\xff\xfe")) {
        m_utf16.emplace(QStringConverter::Utf16LE);
        rest = rest.sliced(2);
    } else if (rest.startsWith("\xfe\xff")) {
        m_utf16.emplace(QStringConverter::Utf16BE);
        rest = rest.sliced(2);
    }
    feed(rest);
}

void Reader::feedUtf8(QByteArrayView data)
{
    if (m_stage == Stage::Lead) {
        qsizetype i = 0;
        while (i < data.size() && space(data[i]))
            ++i;
        if (i == data.size())
            return;
        data = data.sliced(i);
        m_stage = data[0] == '<' ? Stage::Xml : Stage::Lines;
    }
    if (m_stage == Stage::Lines)
        feedLines(data);
    else if (m_stage == Stage::Xml)
        feedXml(data);
}

void Reader::feedLines(QByteArrayView data)
{
    qsizetype start = 0;
    const qsizetype n = data.size();
    const char *base = data.data();
    // The next LF from `start` on (n for none), kept over lines that end in CRs.
    qsizetype nextLf = -1;
    while (start < n && m_stage == Stage::Lines) {
        // The line ends at its LF or at a CR before it, whichever comes first.
        if (nextLf < start) {
            const void *lf = std::memchr(base + start, '\n', size_t(n - start));
            nextLf = lf ? static_cast<const char *>(lf) - base : n;
        }
        qsizetype end = nextLf;
        if (const void *cr = std::memchr(base + start, '\r', size_t(end - start)))
            end = static_cast<const char *>(cr) - base;
        const QByteArrayView piece = data.sliced(start, end - start);
        if (!m_lineTooLong && m_line.size() + piece.size() > kMaxLine) {
            m_lineTooLong = true;
            m_line.truncate(0);
        }
        if (end == n) {
            if (!m_lineTooLong)
                m_line.append(piece);
            return;
        }
        if (m_lineTooLong) {
            m_lineTooLong = false;
            lineTooLong();
        } else if (m_line.isEmpty()) {
            line(piece);
        } else {
            m_line.append(piece);
            line(m_line);
            m_line.truncate(0);
        }
        start = end + 1;
    }
}

void Reader::line(QByteArrayView text)
{
    text = trimmed(text);
    if (text.isEmpty())
        return;
    if (m_form == Form::Undecided) {
        if (text[0] == '[') {
            if (equalsNoCase(text, "[playlist]"))
                m_form = Form::Pls;
            else if (equalsNoCase(text, "[reference]"))
                m_form = Form::AsxIni;
            else
                notAPlaylist();
            return;
        }
        m_form = Form::M3u;
        if (startsWithNoCase(text, "#extm3u")) {
            m_m3uHeader = true;
            return;
        }
    }
    if (m_form == Form::M3u) {
        if (text[0] == '#')
            return;
        if (!m_m3uHeader && !looksLikeEntry(text))
            notAPlaylist();
        else
            add(text, Kind::Path);
        return;
    }
    if (text[0] == '[' || text[0] == ';' || text[0] == '#')
        return;
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return;
    const qint64 number =
        numberedKey(trimmed(text.first(equals)), m_form == Form::Pls ? "file" : "ref");
    if (number < 0)
        return;
    const qsizetype before = m_entries.size();
    add(text.sliced(equals + 1), Kind::Path);
    if (m_entries.size() == before)
        return;
    if (!m_numbers.isEmpty() && number < m_numbers.back())
        m_inOrder = false;
    m_numbers.append(number);
}

void Reader::feedXml(QByteArrayView data)
{
    const char *p = data.data();
    const char *end = p + data.size();
    while (p < end && m_stage == Stage::Xml) {
        switch (m_xs) {
        case Xs::Text: {
            const auto *lt = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
            const char *stop = lt ? lt : end;
            if (m_wantText)
                m_text.append(p, std::min<qsizetype>(
                                     stop - p, std::max<qsizetype>(0, kMaxLine - m_text.size())));
            p = stop;
            if (lt) {
                ++p;
                m_xs = Xs::TagStart;
                m_tag.truncate(0);
            }
            break;
        }
        case Xs::TagStart:
            if (*p == '!' || *p == '?') {
                m_xs = *p == '!' ? Xs::Bang : Xs::Pi;
                m_tag.truncate(0);
                m_tag.append(*p);
                ++p;
            } else {
                m_xs = Xs::Tag;
                m_quote = 0;
                m_afterEquals = false;
            }
            break;
        case Xs::Bang: {
            // "<!--" a comment, "<![CDATA[" text, anything else ("<!DOCTYPE", or the ASX
            // writer's "<! comment>") a declaration skipped up to its ">".
            const char c = *p++;
            m_tag.append(c);
            m_run = 0;
            if (m_tag == "!--") {
                m_xs = Xs::Comment;
            } else if (m_tag == "![CDATA[") {
                m_xs = Xs::Cdata;
            } else if (!QByteArrayView("!--").startsWith(m_tag) &&
                       !QByteArrayView("![CDATA[").startsWith(m_tag)) {
                m_xs = c == '>' ? Xs::Text : Xs::Declaration;
            }
            break;
        }
        case Xs::Declaration: {
            const auto *gt = static_cast<const char *>(std::memchr(p, '>', size_t(end - p)));
            p = gt ? gt + 1 : end;
            if (gt)
                m_xs = Xs::Text;
            break;
        }
        case Xs::Comment: {
            const char c = *p++;
            if (c == '>' && m_run >= 2)
                m_xs = Xs::Text;
            m_run = c == '-' ? m_run + 1 : 0;
            break;
        }
        case Xs::Cdata: {
            const char c = *p++;
            if (c == ']') {
                ++m_run;
                break;
            }
            if (c == '>' && m_run >= 2) {
                m_run -= 2;
                m_xs = Xs::Text;
            }
            if (m_wantText && m_text.size() < kMaxLine) {
                m_text.append(QByteArray(m_run, ']'));
                if (m_xs == Xs::Cdata)
                    m_text.append(c);
            }
            m_run = 0;
            break;
        }
        case Xs::Pi: {
            const char c = *p++;
            if (c == '>' && m_tag.size() >= 2 && m_tag.endsWith('?')) {
                processing(QByteArrayView(m_tag).sliced(1).chopped(1));
                m_xs = Xs::Text;
            } else if (m_tag.size() < kMaxTag) {
                m_tag.append(c);
            }
            break;
        }
        case Xs::Tag: {
            // Up to the ">" that is not inside a quoted value, appended as one run. Only ">",
            // quotes and what stands before a quote matter.
            const char *start = p;
            bool closed = false;
            while (p < end) {
                if (m_quote) {
                    const auto *q =
                        static_cast<const char *>(std::memchr(p, m_quote, size_t(end - p)));
                    p = q ? q + 1 : end;
                    if (q)
                        m_quote = 0;
                    continue;
                }
                const char *q = p;
                while (q < end && *q != '>' && *q != '"' && *q != '\'')
                    ++q;
                // Whether the text before `q` ends in "=" and blanks: a value's opening quote.
                const char *b = q;
                while (b > p && space(b[-1]))
                    --b;
                if (b > p)
                    m_afterEquals = b[-1] == '=';
                if (q == end) {
                    p = end;
                    break;
                }
                p = q + 1;
                if (*q == '>') {
                    closed = true;
                    break;
                }
                if (m_afterEquals)
                    m_quote = *q;
                m_afterEquals = false;
            }
            // A tag too long for any playlist is dropped whole.
            const qsizetype run = p - start - (closed ? 1 : 0);
            if (closed && m_tag.isEmpty()) {
                // Begun and ended in this piece, as most are: read where it stands.
                if (run <= kMaxTag)
                    tag(QByteArrayView(start, run));
                m_xs = Xs::Text;
                break;
            }
            if (m_tag.size() <= kMaxTag)
                m_tag.append(start, std::min<qsizetype>(run, kMaxTag + 1 - m_tag.size()));
            if (closed) {
                if (m_tag.size() <= kMaxTag)
                    tag(m_tag);
                m_xs = Xs::Text;
            }
            break;
        }
        }
    }
}

// The XML declaration's encoding, when it is not UTF-8 (nor UTF-16 already read as such).
void Reader::processing(QByteArrayView body)
{
    if (!startsWithNoCase(body, "xml") || m_utf16 || m_form != Form::Undecided)
        return;
    const auto encoding = attribute(body.sliced(3), "encoding");
    if (!encoding)
        return;
    QByteArray name = trimmed(*encoding).toByteArray().toLower();
    if (name.isEmpty() || name == "utf-8" || name == "utf8" || name == "us-ascii")
        return;
    static constexpr QByteArrayView kWestern[] = {"iso-8859-1",   "latin1", "latin-1",
                                                  "windows-1252", "cp1252", "iso_8859-1"};
    if (std::find(std::begin(kWestern), std::end(kWestern), QByteArrayView(name)) !=
        std::end(kWestern)) {
        m_xmlDecoder.reset(); // handled below through Windows-1252
        m_xmlWestern = true;
        return;
    }
    QStringDecoder decoder(name.constData());
    if (decoder.isValid())
        m_xmlDecoder.emplace(std::move(decoder));
}

void Reader::tag(QByteArrayView body)
{
    body = trimmed(body);
    if (body.isEmpty())
        return;
    if (body[0] == '/') {
        body = trimmed(body.sliced(1));
        qsizetype n = 0;
        while (n < body.size() && !space(body[n]))
            ++n;
        endElement(localName(body.first(n)));
        return;
    }
    const bool empty = body.endsWith('/');
    if (empty)
        body.chop(1);
    qsizetype n = 0;
    while (n < body.size() && !space(body[n]) && body[n] != '/')
        ++n;
    const QByteArrayView name = localName(body.first(n));
    startElement(name, body.sliced(n), empty);
    if (empty)
        endElement(name);
}

void Reader::startElement(QByteArrayView name, QByteArrayView attributes, bool empty)
{
    if (m_form == Form::Undecided) {
        if (equalsNoCase(name, "asx"))
            m_form = Form::Asx;
        else if (equalsNoCase(name, "playlist"))
            m_form = Form::Xspf;
        else if (equalsNoCase(name, "smil"))
            m_form = Form::Wpl;
        else
            notAPlaylist();
        return;
    }
    switch (m_form) {
    case Form::Asx:
        // An entry's first reference is the one played; the others are its alternatives. The
        // short form carries it on the entry itself; a link to another playlist is an entry.
        if (equalsNoCase(name, "entry")) {
            flushPending();
            m_inEntry = !empty;
            if (const auto href = attribute(attributes, "href")) {
                m_pending = xmlValue(*href);
                m_hasPending = true;
            }
        } else if (equalsNoCase(name, "ref") || equalsNoCase(name, "entryref")) {
            const auto href = attribute(attributes, "href");
            if (!href)
                break;
            if (!m_inEntry) {
                add(xmlValue(*href), Kind::Path);
            } else if (!m_hasPending) {
                m_pending = xmlValue(*href);
                m_hasPending = true;
            }
        }
        break;
    case Form::Xspf:
        if (equalsNoCase(name, "track")) {
            m_inTrack = true;
            m_gotLocation = false;
        } else if (equalsNoCase(name, "location") && m_inTrack && !m_gotLocation && !empty) {
            m_wantText = true;
            m_text.truncate(0);
        }
        break;
    case Form::Wpl:
        if (equalsNoCase(name, "media")) {
            if (const auto src = attribute(attributes, "src"))
                add(xmlValue(*src), Kind::Path);
        }
        break;
    default:
        break;
    }
}

void Reader::endElement(QByteArrayView name)
{
    if (m_form == Form::Asx && (equalsNoCase(name, "entry") || equalsNoCase(name, "asx"))) {
        flushPending();
        m_inEntry = false;
    } else if (m_form == Form::Xspf) {
        if (equalsNoCase(name, "location") && m_wantText) {
            m_wantText = false;
            m_gotLocation = true;
            add(xmlValue(m_text), Kind::Uri);
            m_text.truncate(0);
        } else if (equalsNoCase(name, "track")) {
            m_inTrack = false;
            m_wantText = false;
        }
    }
}

void Reader::flushPending()
{
    if (m_hasPending)
        add(m_pending, Kind::Path);
    m_hasPending = false;
    m_pending.clear();
}

QByteArray Reader::xmlValue(QByteArrayView raw)
{
    if (m_xmlWestern && !raw.isValidUtf8())
        return withReferences(entrypath::fromWindows1252(raw));
    if (m_xmlDecoder) {
        m_xmlDecoder->resetState();
        return withReferences(QString(m_xmlDecoder->decode(raw)).toUtf8());
    }
    return withReferences(raw);
}

bool Reader::toSink() const
{
    // The numbered forms put their entries in order at the end, in entries().
    return m_sink && m_form != Form::Pls && m_form != Form::AsxIni;
}

void Reader::keep(QByteArrayView entry)
{
    if (toSink())
        m_sink->append(entry);
    else
        m_entries.append(entry.toByteArray());
}

void Reader::keep(QByteArray &&entry)
{
    if (toSink())
        m_sink->append(entry);
    else
        m_entries.append(std::move(entry));
}

// Most entries of a long list: a UTF-8 path with no ':' (no URL, no drive) and no backslash,
// absolute (kept as written) or clean and below a clean folder. It goes into the list as it
// stands, joined in a buffer kept for the next one.
bool Reader::addPlain(QByteArrayView text)
{
    // Eight bytes at a time: the high bit of each byte that is a ':' or a '\\' (a zero after
    // the exclusive or), and the high bits of the bytes themselves.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const auto zeroBytes = [](std::uint64_t x) { return (x - kOnes) & ~x & kHigh; };
    std::uint64_t high = 0;
    qsizetype i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (zeroBytes(word ^ (kOnes * ':')) | zeroBytes(word ^ (kOnes * '\\')))
            return false;
        high |= word & kHigh;
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':' || c == '\\')
            return false;
        high |= uchar(c) & 0x80;
    }
    if (high != 0 && !text.isValidUtf8())
        return false;
    if (text[0] == '/') {
        m_sink->append(text);
        return true;
    }
    if (!m_folderClean || !entrypath::isClean(text))
        return false;
    const qsizetype folder = m_folder.size();
    m_joined.resize(folder + 1 + text.size());
    char *out = m_joined.data();
    std::memcpy(out, m_folder.constData(), size_t(folder));
    out[folder] = '/';
    std::memcpy(out + folder + 1, text.data(), size_t(text.size()));
    m_sink->append(m_joined);
    return true;
}

void Reader::add(QByteArrayView raw, Kind kind)
{
    const QByteArrayView text = trimmed(raw);
    if (text.isEmpty())
        return;
    if (kind == Kind::Path && toSink() && addPlain(text))
        return;
    if (entrypath::isUrl(text) || startsWithNoCase(text, "file:")) {
        QByteArray path = entrypath::pathOfFileUrl(text);
        if (path.isEmpty())
            keep(text);
        else
            keep(std::move(path));
        return;
    }
    if (entrypath::isWindowsPath(text)) {
        keep(text);
        return;
    }
    const QByteArray name =
        kind == Kind::Uri ? entrypath::percentDecoded(text) : text.toByteArray();
    auto joined = [this](const QByteArray &relative) {
        // An absolute path stays as written; a relative one is joined to the folder.
        if (relative.startsWith('/'))
            return relative;
        return entrypath::cleaned(m_folder + '/' + relative);
    };
    QByteArray path = joined(name);
    if (kind == Kind::Path && (name.contains('\\') || !name.isValidUtf8()) && !exists(path)) {
        // A playlist written on Windows: folders separated by backslashes, names in its 8-bit
        // encoding. The file on disk decides. Windows writes no path that starts with a slash:
        // there a backslash is part of a Linux name.
        QByteArray other = name;
        if (other.contains('\\') && !other.startsWith('/')) {
            other.replace('\\', '/');
            if (const QByteArray candidate = joined(other); exists(candidate))
                path = candidate;
        }
        if (!other.isValidUtf8()) {
            if (const QByteArray candidate = joined(entrypath::fromWindows1252(other));
                exists(candidate))
                path = candidate;
        }
    }
    keep(std::move(path));
}

// A line longer than any path or URL: a file without #EXTM3U is no playlist; in the others the
// line is skipped, and counted.
void Reader::lineTooLong()
{
    if (m_form == Form::Undecided || (m_form == Form::M3u && !m_m3uHeader))
        notAPlaylist();
    else
        ++m_skippedLines;
}

void Reader::notAPlaylist()
{
    m_form = Form::NotAPlaylist;
    m_stage = Stage::Done;
    m_entries.clear();
    if (m_sink)
        m_sink->clearKeepingRoom();
    m_numbers.clear();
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
        m_entries = std::move(m_legacy->entries());
        break;
    case Stage::Lead:
        m_form = Form::M3u; // nothing but blanks: a playlist without entries
        break;
    case Stage::Lines:
        if (!m_lineTooLong && !m_line.isEmpty())
            line(m_line);
        else if (m_lineTooLong)
            lineTooLong();
        m_line.truncate(0);
        break;
    case Stage::Xml:
        flushPending();
        if (m_form == Form::Undecided)
            notAPlaylist();
        break;
    default:
        break;
    }
    if (!m_inOrder) {
        // The numbers of FileN= and RefN= give the order, whatever the order of the lines.
        QList<qsizetype> order(m_entries.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [this](qsizetype a, qsizetype b) { return m_numbers[a] < m_numbers[b]; });
        QList<QByteArray> sorted;
        sorted.reserve(order.size());
        for (qsizetype i : order)
            sorted.append(std::move(m_entries[i]));
        m_entries = std::move(sorted);
    }
    m_numbers.clear();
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
