#include "asx.h"

#include "entrylist.h"

#include <cstring>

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
    if (!holdsReference(text))
        return;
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

bool Scanner::feed(QByteArrayView chunk)
{
    if (m_stopped)
        return false;
    bool endOfFile = false;
    const qsizetype eof = chunk.indexOf('\x1a');
    if (eof >= 0) {
        chunk = chunk.first(eof);
        endOfFile = true;
    }
    QByteArray cleaned;
    qsizetype start = 0;
    while (!m_stopped) {
        const qsizetype lf = chunk.indexOf('\n', start);
        if (lf < 0)
            break;
        QByteArrayView text = chunk.sliced(start, lf - start);
        start = lf + 1;
        if (!m_partial.isEmpty()) {
            appendPartial(text);
            if (m_stopped)
                break;
            line(m_partial);
            m_partial.clear();
            continue;
        }
        // The usual CR LF end costs nothing; a CR elsewhere in the line needs a copy.
        if (text.endsWith('\r'))
            text.chop(1);
        if (text.contains('\r')) {
            cleaned.clear();
            for (char c : text)
                if (c != '\r')
                    cleaned.append(c);
            text = cleaned;
        }
        line(text);
    }
    if (!m_stopped && start < chunk.size())
        appendPartial(chunk.sliced(start));
    if (endOfFile)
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
