#include "playlistwrite.h"

#include "asx.h"
#include "entrypath.h"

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

} // namespace

QString saveFilter()
{
    return QStringLiteral("Media Play List (*.asx)|*.asx|Text File (*.txt)|*.txt|"
                          "M3U8 Playlist (*.m3u8)|*.m3u8|XSPF Playlist (*.xspf)|*.xspf|"
                          "All Files (*.*)|*.*");
}

Target savedTarget(const QString &name, int filterIndex)
{
    static const QLatin1StringView kM3u8(".m3u8"), kM3u(".m3u"), kXspf(".xspf");
    if (endsWithNoCase(name, kM3u8) || endsWithNoCase(name, kM3u))
        return {name, Format::M3u8};
    if (endsWithNoCase(name, kXspf))
        return {name, Format::Xspf};
    switch (filterIndex) {
    case M3u8Filter:
        return {name + kM3u8, Format::M3u8};
    case XspfFilter:
        return {name + kXspf, Format::Xspf};
    case AsxFilter:
    case TextFilter:
        return {asx::savedName(name, filterIndex), Format::Asx};
    default:
        return {name, Format::Asx};
    }
}

Writer::Writer(Format format, QByteArray folder)
    : m_format(format)
    , m_folder(std::move(folder))
{
}

QByteArray Writer::header() const
{
    switch (m_format) {
    case Format::Asx:
        return asx::header();
    case Format::M3u8:
        return QByteArrayLiteral("#EXTM3U\n");
    case Format::Xspf:
        return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n"
                                 "  <trackList>\n");
    }
    return {};
}

QByteArray Writer::footer() const
{
    switch (m_format) {
    case Format::Asx:
        return asx::footer();
    case Format::M3u8:
        return {};
    case Format::Xspf:
        return QByteArrayLiteral("  </trackList>\n</playlist>\n");
    }
    return {};
}

void Writer::appendM3uLine(QByteArray &out, QByteArrayView entry) const
{
    if (entry.isEmpty() || entrypath::isUrl(entry) || entrypath::isWindowsPath(entry))
        return appendVerbatim(out, entry);
    const bool plain = entry.isValidUtf8() && !entrypath::hasControl(entry) && !blank(entry.back());
    if (!entry.startsWith('/')) { // a relative entry kept from an old playlist
        if (plain && !needsDotSlash(entry))
            out.append(entry);
        else
            appendVerbatim(out, entry);
        return;
    }
    if (!plain) {
        out.append("file://");
        return entrypath::appendPercentEncoded(out, entry);
    }
    // A relative name with a backslash reads as a Windows path, folders and all; an absolute one
    // is read as written.
    const QByteArrayView relative = entrypath::insideFolder(entry, m_folder);
    if (relative.isEmpty() || !entrypath::isClean(relative) || relative.contains('\\'))
        return out.append(entry), void();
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

void Writer::appendEntry(QByteArray &out, qsizetype number, QByteArrayView entry) const
{
    switch (m_format) {
    case Format::Asx:
        asx::appendEntry(out, number, entry);
        break;
    case Format::M3u8:
        out.append("#EXTINF:-1,");
        appendTitle(out, entry, false);
        out.append('\n');
        appendM3uLine(out, entry);
        out.append('\n');
        break;
    case Format::Xspf:
        out.append("    <track>\n      <location>");
        appendXspfLocation(out, entry);
        out.append("</location>\n      <title>");
        appendTitle(out, entry, true);
        out.append("</title>\n    </track>\n");
        break;
    }
}

QByteArray playlistText(Format format, const QString &fileName, const QList<QByteArray> &entries)
{
    const Writer writer(format, entrypath::folderOf(fileName));
    QByteArray out = writer.header();
    for (qsizetype k = 0; k < entries.size(); ++k)
        writer.appendEntry(out, k + 1, entries[k]);
    out.append(writer.footer());
    return out;
}

} // namespace playlistwrite
