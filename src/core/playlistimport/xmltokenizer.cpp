/*
 * Splits XML arriving in pieces into start and end elements for a handler, without building a
 * tree. The state, an unfinished tag and the open quote live in members, so a piece may end
 * anywhere. Text is gathered only while a handler asks for it, and the source text can be captured
 * alongside for a handler that wants it as written. Handlers run inside feed() and may call back
 * to stop, collect or capture, with m_at marking the end of the tag just read. Names and
 * attributes reach them as views into the piece or m_tag, so they must copy what they keep.
 */
#include "xmltokenizer.h"

#include "common.h"

#include "core/entrypath.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace playlistimport::detail {
namespace {

// "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#38;" and "&#x26;" as their characters; any
// other "&" (a raw one in a URL, say) stays as it is.
void appendWithReferences(QByteArray &out, QByteArrayView text)
{
    if (!text.contains('&'))
        return out.append(text), void();
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out.append(text[i++]);
            continue;
        }
        const qsizetype semicolon = text.indexOf(';', i);
        // The ";" must stand within 10 characters of the "&", enough for "&#x10FFFF;", where the
        // distance is 9. Otherwise the name is empty and matches nothing, as for the "&" in
        // "?a=1&b=2".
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
            // Zero, surrogates and codes above U+10FFFF are no characters: "&#xD800;" stays as
            // written.
            if (ok && code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff)) {
                entrypath::appendUtf8(out, code);
                done = true;
            }
        }
        if (done) {
            // Goes on behind the ";", so the result is not read again: "&amp;lt;" becomes "&lt;",
            // not "<".
            i = semicolon + 1;
        } else {
            out.append('&');
            ++i;
        }
    }
}

} // namespace

// The local name of an element: "xspf:Location" -> "Location".
QByteArrayView localName(QByteArrayView name)
{
    // Searches from the end, so the last ":" counts.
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
            // An unquoted value runs to the next blank and may hold "/", as in src=a/b.
            while (i < n && !space(text[i]))
                ++i;
            valueEnd = i;
        }
        // The first match wins. src="" gives an empty view, a missing attribute std::nullopt;
        // references are still undecoded, which value() sees to.
        if (equalsNoCase(name, lowerName))
            return text.sliced(valueStart, valueEnd - valueStart);
    }
    return std::nullopt;
}

void XmlTokenizer::feed(QByteArrayView data)
{
    const char *p = data.data();
    const char *end = p + data.size();
    // Lets setCapturing() tell whether the current tag stands in this piece or was put together in
    // m_tag.
    m_pieceStart = p;
    m_pieceEnd = end;
    // A capture begun in an earlier piece goes on from the first byte of this one.
    if (m_capturing)
        m_mark = p;
    while (p < end && !m_stopped) {
        switch (m_state) {
        case State::Text: {
            const auto *lt = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
            const char *stop = lt ? lt : end;
            // Text beyond kMaxText is dropped, but the scan still moves on to the next "<".
            if (m_wantText)
                m_text.append(p, std::min<qsizetype>(
                                     stop - p, std::max<qsizetype>(0, kMaxText - m_text.size())));
            p = stop;
            if (lt) {
                ++p;
                m_state = State::TagStart;
                m_tag.truncate(0);
            }
            break;
        }
        case State::TagStart:
            if (*p == '!' || *p == '?') {
                m_state = *p == '!' ? State::Bang : State::Pi;
                m_tag.truncate(0);
                m_tag.append(*p);
                ++p;
            } else {
                m_state = State::Tag;
                m_quote = 0;
                m_afterEquals = false;
            }
            break;
        case State::Bang: {
            // "<!--" a comment, "<![CDATA[" text, anything else ("<!DOCTYPE", or the ASX
            // writer's "<! comment>") a declaration skipped up to its ">".
            const char c = *p++;
            m_tag.append(c);
            m_run = 0;
            if (m_tag == "!--") {
                m_state = State::Comment;
            } else if (m_tag == "![CDATA[") {
                m_state = State::Cdata;
            } else if (!QByteArrayView("!--").startsWith(m_tag) &&
                       !QByteArrayView("![CDATA[").startsWith(m_tag)) {
                // While m_tag could still grow into one of the two openers the state stays Bang.
                // "!D" fits neither, so it is a declaration; "!>" is one already over.
                m_state = c == '>' ? State::Text : State::Declaration;
            }
            break;
        }
        case State::Declaration: {
            const auto *gt = static_cast<const char *>(std::memchr(p, '>', size_t(end - p)));
            p = gt ? gt + 1 : end;
            if (gt)
                m_state = State::Text;
            break;
        }
        case State::Comment: {
            const char c = *p++;
            // The dashes of "<!--" are not counted, so "<!-->" does not close the comment. The
            // count is a member because "-->" may be split between pieces.
            if (c == '>' && m_run >= 2)
                m_state = State::Text;
            m_run = c == '-' ? m_run + 1 : 0;
            break;
        }
        case State::Cdata: {
            const char c = *p++;
            // Held back as a count, since only the next other character shows whether these
            // brackets belong to "]]>".
            if (c == ']') {
                ++m_run;
                break;
            }
            if (c == '>' && m_run >= 2) {
                // Two brackets belong to the end mark and the rest are text: "a]]]>" yields "a]".
                m_run -= 2;
                m_state = State::Text;
            }
            if (m_wantText && m_text.size() < kMaxText) {
                m_text.append(QByteArray(m_run, ']'));
                if (m_state == State::Cdata)
                    m_text.append(c);
            }
            m_run = 0;
            break;
        }
        case State::Pi: {
            const char c = *p++;
            // The size check keeps the opening "?" from serving as the closing one, so "<?>" does
            // not end here.
            if (c == '>' && m_tag.size() >= 2 && m_tag.endsWith('?')) {
                m_at = p;
                processing(QByteArrayView(m_tag).sliced(1).chopped(1));
                m_state = State::Text;
            } else if (m_tag.size() < kMaxTag) {
                m_tag.append(c);
            }
            break;
        }
        case State::Tag: {
            // Up to the ">" that is not inside a quoted value, appended as one run. Only ">",
            // quotes and what stands before a quote matter.
            const char *start = p;
            bool closed = false;
            while (p < end) {
                // Inside a quoted value a ">" does not end the tag, even when the value began in
                // an earlier piece.
                if (m_quote) {
                    const auto *q =
                        static_cast<const char *>(std::memchr(p, m_quote, size_t(end - p)));
                    p = q ? q + 1 : end;
                    if (q)
                        m_quote = 0;
                    continue;
                }
                const char *q = findAnyOf(p, end, '>', '"', '\'');
                // Whether the text before `q` ends in "=" and blanks: a value's opening quote.
                const char *b = q;
                while (b > p && space(b[-1]))
                    --b;
                // With only blanks before the quote, the flag keeps its earlier value, so a piece
                // ending in src= followed by one starting with a quote still opens a value.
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
                // A quote that does not follow "=" is plain text: in <a b=x'y> the apostrophe
                // opens nothing and the ">" ends the tag.
                if (m_afterEquals)
                    m_quote = *q;
                m_afterEquals = false;
            }
            // A tag too long for any playlist is dropped whole.
            const qsizetype run = p - start - (closed ? 1 : 0);
            if (closed && m_tag.isEmpty()) {
                // Begun and ended in this piece, as most are: read where it stands.
                if (run <= kMaxTag) {
                    m_at = p;
                    tag(QByteArrayView(start, run));
                }
                m_state = State::Text;
                break;
            }
            // One byte above the limit may be stored: a size of kMaxTag + 1 marks the tag as too
            // long, and it is then not handed on.
            if (m_tag.size() <= kMaxTag)
                m_tag.append(start, std::min<qsizetype>(run, kMaxTag + 1 - m_tag.size()));
            if (closed) {
                if (m_tag.size() <= kMaxTag) {
                    m_at = p;
                    tag(m_tag);
                }
                m_state = State::Text;
            }
            break;
        }
        }
    }
    m_at = nullptr;
    // The mark points into the caller's data, so what is pending must be copied before returning.
    // With m_at null between pieces, captured() gives just this copy.
    flushCapture(end);
    m_mark = nullptr;
    m_pieceStart = m_pieceEnd = nullptr;
}

// The XML declaration's encoding, when it is not UTF-8 (nor UTF-16 already read as such).
void XmlTokenizer::processing(QByteArrayView body)
{
    // Counts only before the first element.
    if (!startsWithNoCase(body, "xml") || m_sawElement)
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
        m_decoder.reset(); // handled below through Windows-1252
        m_western = true;
        return;
    }
    // An encoding name Qt does not know leaves m_decoder as it was.
    QStringDecoder decoder(name.constData());
    if (decoder.isValid())
        m_decoder.emplace(std::move(decoder));
}

void XmlTokenizer::tag(QByteArrayView body)
{
    m_rawTag = body;
    // The two extra bytes are the "<" and ">", which body lacks.
    m_tagSize = body.size() + 2;
    body = trimmed(body);
    if (body.isEmpty())
        return;
    if (body[0] == '/') {
        body = trimmed(body.sliced(1));
        qsizetype n = 0;
        while (n < body.size() && !space(body[n]))
            ++n;
        m_handler->endElement(localName(body.first(n)));
        return;
    }
    const bool empty = body.endsWith('/');
    if (empty)
        body.chop(1);
    qsizetype n = 0;
    while (n < body.size() && !space(body[n]) && body[n] != '/')
        ++n;
    const QByteArrayView name = localName(body.first(n));
    m_sawElement = true;
    m_handler->startElement(name, body.sliced(n), empty);
    // An empty element gets its end as well, so handlers can count depth, unless the handler has
    // just stopped the reading.
    if (empty && !m_stopped)
        m_handler->endElement(name);
}

QByteArray XmlTokenizer::value(QByteArrayView raw) const
{
    QByteArray out;
    appendValue(out, raw);
    return out;
}

void XmlTokenizer::appendValue(QByteArray &out, QByteArrayView raw) const
{
    // Text that is valid UTF-8 is kept despite a Western declaration: the bytes C3 A9 stay, while
    // a lone E9 is converted. References are resolved after decoding, so their characters do not
    // pass through the encoding.
    if (m_western && !raw.isValidUtf8())
        return appendWithReferences(out, entrypath::fromWindows1252(raw));
    if (m_decoder) {
        // Each value is decoded on its own; a sequence cut short in one must not run into the
        // next.
        m_decoder->resetState();
        return appendWithReferences(out, QString(m_decoder->decode(raw)).toUtf8());
    }
    appendWithReferences(out, raw);
}

// Checks the captured bytes plus those from m_mark to upTo against kMaxCapture before they are
// copied. On overflow the whole capture is dropped and switched off, so a truncated text is not
// handed out.
bool XmlTokenizer::captureFits(const char *upTo)
{
    if (!m_capturing || !m_mark || !upTo || upTo <= m_mark)
        return true;
    if (m_capture.size() + (upTo - m_mark) <= kMaxCapture)
        return true;
    m_capturing = false;
    m_overflow = true;
    m_capture = QByteArray();
    m_mark = nullptr;
    return false;
}

void XmlTokenizer::flushCapture(const char *upTo)
{
    if (!captureFits(upTo) || !m_capturing || !m_mark || !upTo || upTo <= m_mark)
        return;
    m_capture.append(m_mark, upTo - m_mark);
    // Moving the mark keeps the same bytes from being appended twice.
    m_mark = upTo;
}

void XmlTokenizer::setCapturing(bool on)
{
    if (on == m_capturing)
        return;
    m_capturing = on;
    m_overflow = false;
    m_capture.truncate(0);
    m_mark = nullptr;
    // Switched on outside a handler call, m_at is null and the capture starts with the next piece.
    if (on && m_at) {
        // From the start of the tag just read on: where it stands in the piece, "<" and all,
        // or else a copy.
        const auto at = [](const char *p) { return reinterpret_cast<std::uintptr_t>(p); };
        const char *close = m_rawTag.data() + m_rawTag.size();
        // Compared as integers because the tag may lie in m_tag, a different buffer. It must start
        // after the piece's first byte, or its "<" came with the piece before and cannot be
        // reached at data() - 1.
        if (at(m_rawTag.data()) > at(m_pieceStart) && at(close) < at(m_pieceEnd) &&
            close + 1 == m_at) {
            m_mark = m_rawTag.data() - 1;
            return;
        }
        m_capture.append('<');
        m_capture.append(m_rawTag);
        m_capture.append('>');
        m_mark = m_at;
    }
}

QByteArrayView XmlTokenizer::captured()
{
    if (!captureFits(m_at))
        return {};
    // Everything wanted lies in the current piece, so it is returned without a copy; the view
    // lasts no longer than the caller's data.
    if (m_capture.isEmpty() && m_mark && m_at)
        return QByteArrayView(m_mark, m_at - m_mark);
    flushCapture(m_at);
    return m_capture;
}

qsizetype XmlTokenizer::capturedSize()
{
    if (!captureFits(m_at))
        return 0;
    // Adds the bytes not yet copied, up to the end of the tag just read, without copying them.
    return m_capture.size() + (m_mark && m_at && m_at > m_mark ? m_at - m_mark : 0);
}

void XmlTokenizer::dropCaptured(qsizetype count)
{
    if (!captureFits(m_at))
        return;
    const qsizetype kept = std::min(count, m_capture.size());
    m_capture.remove(0, kept);
    // What m_capture could not cover is taken from the current piece: dropping 150 with 100 stored
    // empties m_capture and moves the mark by 50, but not past m_at.
    if (count > kept && m_mark && m_at)
        m_mark += std::min(count - kept, qsizetype(m_at - m_mark));
}

} // namespace playlistimport::detail
