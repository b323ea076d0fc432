#include "lineforms.h"

#include <algorithm>
#include <cstring>

namespace playlistimport::detail {
namespace {

// "audio/x-scpls" and the like: a MIME type some servers put before a PLS file's section.
bool isMimeType(QByteArrayView text)
{
    const qsizetype slash = text.indexOf('/');
    if (slash <= 0 || slash == text.size() - 1 || text.size() > 100)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = lower(text[i]);
        const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '+' || c == '_';
        if (!word && i != slash)
            return false;
    }
    return true;
}

// Lines that may stand before a PLS file's "[playlist]": held until a line decides.
bool mayLead(QByteArrayView text)
{
    if (text.startsWith(';'))
        return true;
    if (text.startsWith('#'))
        return !startsWithNoCase(text, "#extm3u") && !startsWithNoCase(text, "#extinf");
    return isMimeType(text);
}

constexpr qsizetype kMostHeld = 8;

} // namespace

LineDocument::LineDocument(Output &out, bool byteOrderMark)
    : m_out(out)
    , m_byteOrderMark(byteOrderMark)
{
}

LineDocument::~LineDocument() = default;

void LineDocument::feed(QByteArrayView data)
{
    qsizetype start = 0;
    const qsizetype n = data.size();
    const char *base = data.data();
    if (m_crEnded && n > 0) {
        // The CR that ended the piece before, and perhaps the LF after it here.
        m_crEnded = false;
        const bool lf = base[0] == '\n';
        if (m_lineTooLong) {
            m_lineTooLong = false;
            tooLong();
        } else {
            const qsizetype text = m_line.size();
            m_line.append(lf ? "\r\n" : "\r");
            line(QByteArrayView(m_line).first(text), m_line, false);
        }
        m_line.truncate(0);
        start = lf ? 1 : 0;
    }
    // The next LF and the next CR from `start` on (n for none), each kept until the line that
    // ends there: a file without CRs is looked through for one once a piece.
    qsizetype nextLf = -1;
    qsizetype nextCr = -1;
    while (start < n && verdict() == Verdict::Reading) {
        // The line ends at its LF or at a CR before it, whichever comes first.
        if (nextLf < start)
            nextLf = findByte(base + start, base + n, '\n') - base;
        if (nextCr < start) {
            const void *cr = std::memchr(base + start, '\r', size_t(n - start));
            nextCr = cr ? static_cast<const char *>(cr) - base : n;
        }
        const qsizetype end = std::min(nextLf, nextCr);
        const QByteArrayView piece = data.sliced(start, end - start);
        if (!m_lineTooLong && m_line.size() + piece.size() > Reader::kMaxLine) {
            m_lineTooLong = true;
            m_line.truncate(0);
        }
        if (end == n || (base[end] == '\r' && end + 1 == n)) {
            // The line, or its line end, goes on in the next piece.
            if (!m_lineTooLong)
                m_line.append(piece);
            m_crEnded = end < n;
            break;
        }
        const qsizetype after = base[end] == '\r' && base[end + 1] == '\n' ? end + 2 : end + 1;
        if (m_lineTooLong) {
            m_lineTooLong = false;
            tooLong();
        } else if (m_line.isEmpty()) {
            line(piece, data.sliced(start, after - start), true);
        } else {
            m_line.append(piece);
            const qsizetype text = m_line.size();
            m_line.append(data.sliced(end, after - end));
            line(QByteArrayView(m_line).first(text), m_line, false);
            m_line.truncate(0);
        }
        start = after;
    }
    if (m_reader)
        m_reader->pieceEnds();
}

void LineDocument::line(QByteArrayView text, QByteArrayView raw, bool stable)
{
    if (m_reader)
        return m_reader->line(text, raw, stable);
    decide(text);
    if (m_reader) {
        for (const QByteArray &held : std::as_const(m_held)) {
            qsizetype end = held.size();
            while (end > 0 && (held[end - 1] == '\n' || held[end - 1] == '\r'))
                --end;
            m_reader->line(QByteArrayView(held).first(end), held, false);
        }
        m_held.clear();
        m_reader->line(text, raw, stable);
    } else if (m_form == Form::Undecided && m_held.size() < 4 * kMostHeld) {
        m_held.append(raw.toByteArray()); // blank lines past these are of no use
    }
}

void LineDocument::decide(QByteArrayView text)
{
    const QByteArrayView t = trimmed(text);
    if (t.isEmpty())
        return;
    if (t[0] == '[') {
        // The lines held (a MIME type, comments) and the section line go to the form's reader,
        // which keeps them.
        if (equalsNoCase(t, "[playlist]")) {
            m_form = Form::Pls;
            m_reader = makeNumbered(m_out, true, m_byteOrderMark);
        } else if (equalsNoCase(t, "[reference]")) {
            m_form = Form::AsxIni;
            m_reader = makeNumbered(m_out, false);
        } else {
            m_form = Form::NotAPlaylist;
            m_held.clear();
        }
        return;
    }
    if (mayLead(t) && m_held.size() < kMostHeld)
        return;
    m_form = Form::M3u;
    m_reader = makeM3u(m_out, m_byteOrderMark);
}

void LineDocument::tooLong()
{
    if (!m_reader) {
        // A line longer than any path or URL before the form is known: no playlist.
        m_form = Form::NotAPlaylist;
        return;
    }
    m_reader->lineTooLong();
    if (m_reader->verdict() == Verdict::Reading)
        ++m_skipped;
}

void LineDocument::finish()
{
    if (m_crEnded) {
        m_crEnded = false;
        if (m_lineTooLong) {
            m_lineTooLong = false;
            tooLong();
        } else {
            const qsizetype text = m_line.size();
            m_line.append('\r');
            line(QByteArrayView(m_line).first(text), m_line, false);
        }
    } else if (m_lineTooLong) {
        m_lineTooLong = false;
        tooLong();
    } else if (!m_line.isEmpty()) {
        line(m_line, m_line, false);
    }
    m_line.truncate(0);
    if (verdict() != Verdict::Reading)
        return;
    if (!m_reader) {
        // Nothing but blanks, comments or a MIME type: an M3U file, perhaps without entries.
        m_form = Form::M3u;
        m_reader = makeM3u(m_out, m_byteOrderMark);
        const QList<QByteArray> held = std::move(m_held);
        m_held.clear();
        for (const QByteArray &line : held) {
            qsizetype end = line.size();
            while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r'))
                --end;
            m_reader->line(QByteArrayView(line).first(end), line, false);
        }
    }
    m_reader->finish();
}

} // namespace playlistimport::detail
