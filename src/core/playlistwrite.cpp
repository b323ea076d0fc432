#include "playlistwrite.h"

#include "asx.h"
#include "entrylist.h"
#include "entrypath.h"
#include "textlines.h"

#include <QFile>

#include <cstring>

namespace playlistwrite {
namespace {

bool endsWithNoCase(const QString &name, QLatin1StringView extension)
{
    return name.endsWith(extension, Qt::CaseInsensitive);
}

// URLs and Windows paths go out as they are, but a line break cannot stand in a line, nor can
// bytes that are not UTF-8 stand in a UTF-8 file: those bytes alone are percent-encoded.
void appendVerbatim(QByteArray &out, QByteArrayView entry)
{
    const bool utf8 = entry.isValidUtf8();
    if (utf8 && !entrypath::hasControl(entry))
        return out.append(entry), void();
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : entry) {
        const uchar b = uchar(c);
        if (b < 32 || b == 127 || (b >= 128 && !utf8)) {
            const char escaped[3] = {'%', kHex[b >> 4], kHex[b & 15]};
            out.append(escaped, 3);
        } else {
            out.append(c);
        }
    }
}

// Appends `parts` with one growth of `out`; returns where they start in it.
template <qsizetype N> qsizetype appendAll(QByteArray &out, const QByteArrayView (&parts)[N])
{
    qsizetype size = 0;
    for (const QByteArrayView part : parts)
        size += part.size();
    const qsizetype start = out.size();
    out.resize(start + size);
    char *to = out.data() + start;
    for (const QByteArrayView part : parts) {
        if (!part.isEmpty())
            std::memcpy(to, part.data(), size_t(part.size()));
        to += part.size();
    }
    return start;
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// A relative line that a reader would take for something else (a comment, a URL, a Windows
// path, or a name whose leading blanks it trims) gets "./" in front.
bool needsDotSlash(QByteArrayView relative)
{
    return relative.startsWith('#') || blank(relative.front()) || entrypath::isUrl(relative) ||
           entrypath::isWindowsPath(relative) || relative.startsWith("file:");
}

void appendXmlText(QByteArray &out, QByteArrayView text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // XML 1.0 allows no control characters but tab, line feed and carriage return.
        const bool control = uchar(c) < 32 || c == 127;
        if (c != '&' && c != '<' && c != '>' && !control)
            continue;
        out.append(text.sliced(start, i - start));
        out.append(c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : " ");
        start = i + 1;
    }
    out.append(text.sliced(start));
}

// The title: escaped for XML, or on one line for M3U8's #EXTINF.
void appendTitle(QByteArray &out, QByteArrayView entry, bool xml)
{
    QByteArrayView title = entrypath::titleBytes(entry);
    QByteArray converted;
    if (!title.isValidUtf8()) {
        converted = QString::fromUtf8(title).toUtf8();
        title = converted;
    }
    if (xml)
        return appendXmlText(out, title);
    const qsizetype start = out.size();
    out.append(title);
    for (qsizetype i = start; i < out.size(); ++i)
        if (uchar(out[i]) < 32 || out[i] == 127)
            out[i] = ' ';
}

// The title an entry is written with: the one it carries ("Artist - Title" when the artist is
// known too), else its file name.
void appendShownTitle(QByteArray &out, QByteArrayView entry, const edit::EntryMetaView &meta,
                      bool xml)
{
    if (!meta.has(edit::EntryMetaView::Title))
        return appendTitle(out, entry, xml);
    const bool artist = meta.has(edit::EntryMetaView::Artist) && !meta.artist.isEmpty();
    if (!artist && !xml && meta.title.isValidUtf8() && !entrypath::hasControl(meta.title))
        return out.append(meta.title), void(); // most titles: as they are
    QByteArray title;
    if (artist)
        title = meta.artist.toByteArray() + " - ";
    title.append(meta.title);
    if (!title.isValidUtf8())
        title = QString::fromUtf8(title).toUtf8();
    if (xml)
        return appendXmlText(out, title);
    const qsizetype start = out.size();
    out.append(title);
    for (qsizetype i = start; i < out.size(); ++i)
        if (uchar(out[i]) < 32 || out[i] == 127)
            out[i] = ' ';
}

// Text kept from a line, on a line of its own: line breaks in it become blanks.
void appendOnLine(QByteArray &out, QByteArrayView text)
{
    const qsizetype start = out.size();
    out.append(text);
    if (!text.contains('\n') && !text.contains('\r'))
        return;
    for (qsizetype i = start; i < out.size(); ++i)
        if (out[i] == '\n' || out[i] == '\r')
            out[i] = ' ';
}

edit::MetaSource sourceOf(Format format)
{
    switch (format) {
    case Format::M3u8:
        return edit::MetaSource::M3u;
    case Format::Xspf:
        return edit::MetaSource::Xspf;
    case Format::Pls:
        return edit::MetaSource::Pls;
    case Format::Asx:
        break;
    }
    return edit::MetaSource::None;
}

using textlines::forEachLine;
using textlines::Line;

Line lastLine(QByteArrayView text)
{
    Line last{text, {}, 0};
    forEachLine(text, [&](const Line &line) { last = line; });
    return last;
}

bool startsWithLetters(QByteArrayView text, QByteArrayView lower)
{
    if (text.size() < lower.size())
        return false;
    for (qsizetype i = 0; i < lower.size(); ++i)
        if (QChar::toLower(uchar(text[i])) != uchar(lower[i]))
            return false;
    return true;
}

// Where the parts of a PLS line's numbered key stand ("  Title12 = x": digits at 7, 2 of them,
// the value after the "=" and the blanks after it at 12).
struct PlsKey
{
    enum Kind { None, File, Title, Length } kind = None;
    qsizetype digits = 0;
    qsizetype digitCount = 0;
    qsizetype value = 0;
};

PlsKey plsKey(QByteArrayView line)
{
    qsizetype at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    const QByteArrayView rest = line.sliced(at);
    static const struct
    {
        QByteArrayView word;
        PlsKey::Kind kind;
    } kKeys[] = {{"file", PlsKey::File}, {"title", PlsKey::Title}, {"length", PlsKey::Length}};
    for (const auto &k : kKeys) {
        if (!startsWithLetters(rest, k.word))
            continue;
        qsizetype end = k.word.size();
        while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9')
            ++end;
        if (end == k.word.size())
            return {};
        qsizetype equals = end;
        while (equals < rest.size() && (rest[equals] == ' ' || rest[equals] == '\t'))
            ++equals;
        if (equals == rest.size() || rest[equals] != '=')
            return {};
        qsizetype value = equals + 1;
        while (value < rest.size() && (rest[value] == ' ' || rest[value] == '\t'))
            ++value;
        return {k.kind, at + k.word.size(), end - k.word.size(), at + value};
    }
    return {};
}

// `text` with the value of its NumberOfEntries lines (any case) made `count`.
QByteArray withCount(QByteArrayView text, qsizetype count)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    forEachLine(text, [&](const Line &line) {
        const QByteArrayView t = line.text;
        qsizetype at = 0;
        while (at < t.size() && (t[at] == ' ' || t[at] == '\t'))
            ++at;
        const qsizetype equals = t.indexOf('=');
        if (equals < 0 || !startsWithLetters(t.sliced(at), "numberofentries") ||
            !t.sliced(at + 15, equals - at - 15).trimmed().isEmpty())
            return out.append(t).append(line.end), void();
        qsizetype value = equals + 1;
        while (value < t.size() && (t[value] == ' ' || t[value] == '\t'))
            ++value;
        qsizetype valueEnd = t.size();
        while (valueEnd > value && (t[valueEnd - 1] == ' ' || t[valueEnd - 1] == '\t'))
            --valueEnd;
        out.append(t.first(value)).append(QByteArray::number(count)).append(t.sliced(valueEnd));
        out.append(line.end);
    });
    return out;
}

} // namespace

QString saveFilter()
{
    // English labels, translated where they are shown.
    static const char *const kEntries[][2] = {
        {QT_TRANSLATE_NOOP("filter", "Media Play List (*.asx)"), "*.asx"},
        {QT_TRANSLATE_NOOP("filter", "Text File (*.txt)"), "*.txt"},
        {QT_TRANSLATE_NOOP("filter", "M3U8 Playlist (*.m3u8)"), "*.m3u8"},
        {QT_TRANSLATE_NOOP("filter", "XSPF Playlist (*.xspf)"), "*.xspf"},
        {QT_TRANSLATE_NOOP("filter", "PLS Playlist (*.pls)"), "*.pls"},
        {QT_TRANSLATE_NOOP("filter", "All Files (*.*)"), "*.*"}};
    QStringList parts;
    for (const auto &[label, patterns] : kEntries)
        parts << QLatin1StringView(label) << QLatin1StringView(patterns);
    return parts.join(QLatin1Char('|'));
}

int filterOf(Format format, const QString &name)
{
    switch (format) {
    case Format::Asx:
        return endsWithNoCase(name, QLatin1StringView(".txt")) ? TextFilter : AsxFilter;
    case Format::M3u8:
        return M3u8Filter;
    case Format::Xspf:
        return XspfFilter;
    case Format::Pls:
        return PlsFilter;
    }
    return AsxFilter;
}

std::optional<Format> formatOfName(const QString &name)
{
    static const struct
    {
        QLatin1StringView extension;
        Format format;
    } kNames[] = {
        {QLatin1StringView(".asx"), Format::Asx},   {QLatin1StringView(".txt"), Format::Asx},
        {QLatin1StringView(".m3u8"), Format::M3u8}, {QLatin1StringView(".m3u"), Format::M3u8},
        {QLatin1StringView(".xspf"), Format::Xspf}, {QLatin1StringView(".pls"), Format::Pls}};
    for (const auto &known : kNames)
        if (endsWithNoCase(name, known.extension))
            return known.format;
    return std::nullopt;
}

Target savedTarget(const QString &name, int filterIndex)
{
    static const QLatin1StringView kM3u8(".m3u8"), kM3u(".m3u"), kXspf(".xspf"), kPls(".pls"),
        kTxt(".txt");
    if (endsWithNoCase(name, kM3u8) || endsWithNoCase(name, kM3u))
        return {name, Format::M3u8};
    if (endsWithNoCase(name, kXspf))
        return {name, Format::Xspf};
    if (endsWithNoCase(name, kPls))
        return {name, Format::Pls};
    if (endsWithNoCase(name, kTxt))
        return {name, Format::Asx};
    switch (filterIndex) {
    case M3u8Filter:
        return {name + kM3u8, Format::M3u8};
    case XspfFilter:
        return {name + kXspf, Format::Xspf};
    case PlsFilter:
        return {name + kPls, Format::Pls};
    case AsxFilter:
    case TextFilter:
        return {asx::savedName(name, filterIndex), Format::Asx};
    default:
        return {name, Format::Asx};
    }
}

FileTarget savedFile(const QByteArray &file, int filterIndex)
{
    // The rules only look at the name's ending and append to it, so they are applied to its
    // text and what they add goes onto the bytes.
    const QString text = QFile::decodeName(file);
    const Target target = savedTarget(text, filterIndex);
    Q_ASSERT(target.name.startsWith(text));
    return {file + QFile::encodeName(target.name.sliced(text.size())), target.format};
}

Writer::Writer(Format format, QByteArray folder, const edit::PlaylistMeta &playlist)
    : m_format(format)
    , m_folder(std::move(folder))
    , m_playlist(playlist)
{
    const edit::MetaSource own = sourceOf(format);
    m_ownText = own != edit::MetaSource::None && playlist.source == own;
    // An XSPF file's own text is known whole or not at all; under an xml:base of its own, the
    // locations written anew would not read as meant.
    if (format == Format::Xspf &&
        (playlist.header.isEmpty() || playlist.header.contains("xml:base")))
        m_ownText = false;
    m_sameFolder = m_ownText && playlist.folder == m_folder;
    if (m_ownText && (format == Format::M3u8 || format == Format::Pls) && playlist.crlf)
        m_lineEnd = "\r\n";
}

QByteArray Writer::header(qsizetype count) const
{
    switch (m_format) {
    case Format::Asx:
        return asx::header();
    case Format::M3u8:
        if (m_ownText)
            return (m_playlist.byteOrderMark ? QByteArray("\xef\xbb\xbf") : QByteArray()) +
                   m_playlist.header;
        return QByteArrayLiteral("#EXTM3U\n");
    case Format::Xspf: {
        if (m_ownText)
            return m_playlist.header;
        QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n");
        if (!m_playlist.title.isEmpty()) {
            out.append("  <title>");
            appendXmlText(out, m_playlist.title);
            out.append("</title>\n");
        }
        if (!m_playlist.creator.isEmpty()) {
            out.append("  <creator>");
            appendXmlText(out, m_playlist.creator);
            out.append("</creator>\n");
        }
        out.append("  <trackList>\n");
        return out;
    }
    case Format::Pls:
        if (m_ownText)
            return (m_playlist.byteOrderMark ? QByteArray("\xef\xbb\xbf") : QByteArray()) +
                   withCount(m_playlist.header, count);
        return QByteArrayLiteral("[playlist]\n");
    }
    return {};
}

QByteArray Writer::footer(qsizetype count) const
{
    if (m_lineOpen) {
        m_lineOpen = false;
        const QByteArray rest = footer(count);
        return rest.isEmpty() ? rest : m_lineEnd.toByteArray() + rest;
    }
    switch (m_format) {
    case Format::Asx:
        return asx::footer();
    case Format::M3u8:
        return m_ownText ? m_playlist.footer : QByteArray();
    case Format::Xspf:
        return m_ownText ? m_playlist.footer : QByteArrayLiteral("  </trackList>\n</playlist>\n");
    case Format::Pls:
        if (m_ownText)
            return withCount(m_playlist.footer, count);
        return "NumberOfEntries=" + QByteArray::number(count) + "\nVersion=2\n";
    }
    return {};
}

bool Writer::asRead(const edit::EntryMetaView &meta, edit::MetaSource source) const
{
    // Facts found since (a duration from the media) are written, so the text is made anew.
    return m_sameFolder && meta.source == source && !meta.original.isEmpty() &&
           meta.known == meta.fromFile;
}

void Writer::appendM3uLine(QByteArray &out, QByteArrayView entry) const
{
    if (entry.isEmpty() || entrypath::isUrl(entry) || entrypath::isWindowsPath(entry))
        return appendVerbatim(out, entry);
    const auto isPlain = [](QByteArrayView name) {
        return name.isValidUtf8() && !entrypath::hasControl(name) && !blank(name.back());
    };
    const bool plain = isPlain(entry);
    if (!entry.startsWith('/')) { // a relative entry kept from an old playlist
        if (plain && !needsDotSlash(entry))
            out.append(entry);
        else
            appendVerbatim(out, entry);
        return;
    }
    // A relative name with a backslash reads as a Windows path, folders and all; an absolute one
    // is read as written. Below the playlist's folder only the part below it is written, so a
    // folder whose name is not UTF-8 does not make its files' lines URLs.
    const QByteArrayView relative = entrypath::insideFolder(entry, m_folder);
    const bool below =
        !relative.isEmpty() && entrypath::isClean(relative) && !relative.contains('\\');
    // Names that other players misread in a plain line ("#", "%41", a ":" before the first
    // "/") go out as file:// URLs, which they all read alike.
    if (!(plain || (below && isPlain(relative))) || entrypath::misreadInLine(entry)) {
        out.append("file://");
        return entrypath::appendPercentEncoded(out, entry);
    }
    if (!below)
        return out.append(entry), void();
    if (entrypath::misreadInLine(relative)) { // "10:30 live.mp3" would read as a URL
        out.append("file://");
        return entrypath::appendPercentEncoded(out, entry);
    }
    if (needsDotSlash(relative))
        out.append("./");
    out.append(relative);
}

void Writer::appendXspfLocation(QByteArray &out, QByteArrayView entry) const
{
    if (entrypath::isUrl(entry) || entrypath::isWindowsPath(entry)) {
        QByteArray escaped;
        appendVerbatim(escaped, entry);
        return appendXmlText(out, escaped);
    }
    if (!entry.startsWith('/'))
        return entrypath::appendPercentEncoded(out, entry);
    // Relative only when no character needs escaping: totem-pl-parser takes a relative location
    // as a path and would not decode it, while a file:// URL every reader decodes.
    const QByteArrayView relative = entrypath::insideFolder(entry, m_folder);
    if (!relative.isEmpty() && !entrypath::needsEscaping(relative) && entrypath::isClean(relative))
        return out.append(relative), void();
    out.append("file://");
    entrypath::appendPercentEncoded(out, entry);
}

void Writer::appendM3u(QByteArray &out, QByteArrayView entry, const edit::EntryMetaView &meta) const
{
    if (asRead(meta, edit::MetaSource::M3u))
        return out.append(meta.original), void();
    // Written elsewhere, the lines it came with stay, its location is written for there.
    if (ownLines(meta, edit::MetaSource::M3u))
        return appendOwnLines(out, 0, entry, meta);
    const bool m3u = meta.source == edit::MetaSource::M3u;
    // An entry read from a line of its own, knowing nothing more, gets none now.
    const bool bare = m3u && !meta.has(edit::EntryMetaView::Title) &&
                      !meta.has(edit::EntryMetaView::Duration) && meta.attributes.isEmpty();
    // Most entries of a long list: a plain title of their own and a plain URL, written in one
    // piece as the steps below would write them (the attributes' line breaks made blanks).
    if (m3u && !bare && meta.has(edit::EntryMetaView::Title) &&
        !(meta.has(edit::EntryMetaView::Artist) && !meta.artist.isEmpty()) &&
        entrypath::isUrl(entry) && entrypath::printableAscii(entry) &&
        entrypath::printableAscii(meta.title)) {
        const bool timed = meta.has(edit::EntryMetaView::Duration);
        const QByteArray seconds = timed ? edit::m3uSeconds(meta) : QByteArray();
        const qsizetype start = appendAll(
            out, {"#EXTINF:", timed ? QByteArrayView(seconds) : QByteArrayView("-1"),
                  meta.attributes, ",", meta.title, m_lineEnd, meta.kept, entry, m_lineEnd});
        if (!meta.attributes.contains('\n') && !meta.attributes.contains('\r'))
            return;
        const qsizetype from = start + 8 + (timed ? seconds.size() : 2);
        for (char *c = out.data() + from, *end = c + meta.attributes.size(); c != end; ++c)
            if (*c == '\n' || *c == '\r')
                *c = ' ';
        return;
    }
    if (!bare) {
        out.append("#EXTINF:");
        if (meta.has(edit::EntryMetaView::Duration))
            out.append(edit::m3uSeconds(meta));
        else
            out.append("-1");
        if (m3u)
            appendOnLine(out, meta.attributes);
        out.append(',');
        appendShownTitle(out, entry, meta, false);
        out.append(m_lineEnd);
    }
    if (m3u)
        out.append(meta.kept); // lines, each with its line end
    appendM3uLine(out, entry);
    out.append(m_lineEnd);
}

void Writer::appendXspf(QByteArray &out, QByteArrayView entry,
                        const edit::EntryMetaView &meta) const
{
    if (asRead(meta, edit::MetaSource::Xspf))
        return out.append(meta.original), void();
    // Among tracks written as they were read, each follows the blanks before it.
    out.append(m_ownText ? "\n    <track>\n      <location>" : "    <track>\n      <location>");
    appendXspfLocation(out, entry);
    out.append("</location>\n      <title>");
    edit::EntryMetaView titleOnly = meta; // the creator has an element of its own
    titleOnly.known &= quint8(~edit::EntryMetaView::Artist);
    appendShownTitle(out, entry, titleOnly, true);
    out.append("</title>\n");
    const auto element = [&](const char *name, QByteArrayView text) {
        out.append("      <").append(name).append('>');
        appendXmlText(out, text);
        out.append("</").append(name).append(">\n");
    };
    if (meta.has(edit::EntryMetaView::Artist))
        element("creator", meta.artist);
    if (meta.has(edit::EntryMetaView::Album))
        element("album", meta.album);
    if (meta.has(edit::EntryMetaView::Duration))
        element("duration", QByteArray::number(meta.durationMs));
    if (meta.has(edit::EntryMetaView::Track))
        element("trackNum", QByteArray::number(meta.track));
    if (meta.source == edit::MetaSource::Xspf && !meta.kept.isEmpty())
        out.append("      ").append(meta.kept).append('\n');
    out.append(m_ownText ? "    </track>" : "    </track>\n");
}

void Writer::appendPls(QByteArray &out, qsizetype number, QByteArrayView entry,
                       const edit::EntryMetaView &meta) const
{
    if (ownLines(meta, edit::MetaSource::Pls))
        return appendOwnLines(out, number, entry, meta);
    const QByteArray n = QByteArray::number(number);
    out.append("File").append(n).append('=');
    appendM3uLine(out, entry);
    out.append(m_lineEnd).append("Title").append(n).append('=');
    appendShownTitle(out, entry, meta, false);
    out.append(m_lineEnd).append("Length").append(n).append('=');
    out.append(meta.has(edit::EntryMetaView::Duration)
                   ? QByteArray::number((std::max<qint64>(meta.durationMs, 0) + 500) / 1000)
                   : QByteArray("-1"));
    out.append(m_lineEnd);
}

void Writer::appendOwnLines(QByteArray &out, qsizetype number, QByteArrayView entry,
                            const edit::EntryMetaView &meta) const
{
    QByteArrayView text = meta.original;
    if (meta.source == edit::MetaSource::M3u) {
        // The location is the last line; the lines before it stay as they are.
        const Line last = lastLine(text);
        out.append(text.first(last.start));
        appendM3uLine(out, entry);
        out.append(last.end.isEmpty() ? m_lineEnd : last.end);
        return;
    }
    // The entry's own keys are those of its FileN's number; other numbers' lines (a TitleN whose
    // file is missing) stay as they are.
    QByteArrayView own;
    forEachLine(text, [&](const Line &line) {
        const PlsKey key = plsKey(line.text);
        if (key.kind == PlsKey::File && own.isEmpty())
            own = line.text.sliced(key.digits, key.digitCount);
    });
    // A title or a length the file did not give, found since, is written in its line.
    const auto learnt = [&meta](quint8 field) {
        return (meta.known & field) && !(meta.fromFile & field);
    };
    const bool newTitle = learnt(edit::EntryMetaView::Title) || learnt(edit::EntryMetaView::Artist);
    const bool newLength = learnt(edit::EntryMetaView::Duration);
    const auto appendTitle = [&] { appendShownTitle(out, entry, meta, false); };
    const auto appendLength = [&] {
        out.append(QByteArray::number((std::max<qint64>(meta.durationMs, 0) + 500) / 1000));
    };
    const QByteArray n = QByteArray::number(number);
    bool hasTitle = false, hasLength = false;
    forEachLine(text, [&](const Line &line) {
        const PlsKey key = plsKey(line.text);
        if (key.kind == PlsKey::None || line.text.sliced(key.digits, key.digitCount) != own)
            return out.append(line.text).append(line.end), void();
        // The key as written, with the entry's number now.
        out.append(line.text.first(key.digits)).append(n);
        const QByteArrayView equals =
            line.text.sliced(key.digits + key.digitCount, key.value - key.digits - key.digitCount);
        hasTitle |= key.kind == PlsKey::Title;
        hasLength |= key.kind == PlsKey::Length;
        if (key.kind == PlsKey::File && !m_sameFolder)
            out.append(equals), appendM3uLine(out, entry);
        else if (key.kind == PlsKey::Title && newTitle)
            out.append(equals), appendTitle();
        else if (key.kind == PlsKey::Length && newLength)
            out.append(equals), appendLength();
        else
            out.append(line.text.sliced(key.digits + key.digitCount));
        out.append(line.end);
    });
    // The file's last line: a line end only if more follows.
    m_lineOpen = !text.isEmpty() && text.back() != '\n' && text.back() != '\r';
    if (m_lineOpen && ((newTitle && !hasTitle) || (newLength && !hasLength))) {
        out.append(m_lineEnd);
        m_lineOpen = false;
    }
    if (newTitle && !hasTitle) {
        out.append("Title").append(n).append('=');
        appendTitle();
        out.append(m_lineEnd);
    }
    if (newLength && !hasLength) {
        out.append("Length").append(n).append('=');
        appendLength();
        out.append(m_lineEnd);
    }
}

bool Writer::ownLines(const edit::EntryMetaView &meta, edit::MetaSource source) const
{
    // A PLS entry's lines take what was found since; an M3U entry's are made anew then.
    return m_ownText && meta.source == source && !meta.original.isEmpty() &&
           (source == edit::MetaSource::Pls || meta.known == meta.fromFile);
}

void Writer::appendEntry(QByteArray &out, qsizetype number, QByteArrayView entry,
                         const edit::EntryMetaView &meta) const
{
    if (m_lineOpen) {
        out.append(m_lineEnd);
        m_lineOpen = false;
    }
    switch (m_format) {
    case Format::Asx:
        asx::appendEntry(out, number, entry);
        break;
    case Format::M3u8:
        appendM3u(out, entry, meta);
        break;
    case Format::Xspf:
        appendXspf(out, entry, meta);
        break;
    case Format::Pls:
        appendPls(out, number, entry, meta);
        break;
    }
}

QByteArray playlistText(Format format, const QString &fileName, const QList<QByteArray> &entries)
{
    const Writer writer(format, entrypath::folderOf(fileName));
    QByteArray out = writer.header(entries.size());
    for (qsizetype k = 0; k < entries.size(); ++k)
        writer.appendEntry(out, k + 1, entries[k]);
    out.append(writer.footer(entries.size()));
    return out;
}

QByteArray playlistText(Format format, const QString &fileName, const edit::EntryList &entries)
{
    const Writer writer(format, entrypath::folderOf(fileName), entries.playlistMeta());
    QByteArray out = writer.header(entries.size());
    for (qsizetype k = 0; k < entries.size(); ++k)
        writer.appendEntry(out, k + 1, entries.at(k), entries.metaView(k));
    out.append(writer.footer(entries.size()));
    return out;
}

} // namespace playlistwrite
