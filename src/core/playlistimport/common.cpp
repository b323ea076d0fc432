#include "common.h"

#include "core/entrypath.h"

#include <cstdint>
#include <cstring>
#include <sys/stat.h>

namespace playlistimport::detail {

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && space(text[start]))
        ++start;
    while (end > start && space(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

namespace {

// Whether a file:// URL's path, as written, has its ":" right after a first one-letter folder
// ("file:///C:/", "file://localhost/C:\\", "file:/C:/").
bool literalDriveColon(QByteArrayView url)
{
    QByteArrayView rest = url.sliced(5); // after "file:"
    if (rest.startsWith("//")) {
        const qsizetype slash = rest.indexOf('/', 2);
        if (slash < 0)
            return false;
        rest = rest.sliced(slash);
    }
    return rest.size() >= 3 && rest[0] == '/' && rest[2] == ':';
}

} // namespace

bool exists(const QByteArray &path)
{
    struct stat st;
    return !path.contains('\0') && ::stat(path.constData(), &st) == 0;
}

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

QByteArray utf8Text(QByteArrayView text)
{
    return text.isValidUtf8() ? text.toByteArray() : entrypath::fromWindows1252(text);
}

Output::Output(QByteArray folder)
    : m_folder(std::move(folder))
    // Below "/" a name joined to the folder would start with "//".
    , m_folderClean(m_folder.startsWith('/') && m_folder != "/" && entrypath::isClean(m_folder))
    , m_folderName(m_folder.endsWith('/') ? m_folder.chopped(1) : m_folder)
{
}

bool Output::inFolder(QByteArrayView path) const
{
    // As entrypath::insideFolder: the byte after the folder's name is looked at first.
    const qsizetype n = m_folderName.size();
    return path.size() > n + 1 && path[n] == '/' &&
           std::memcmp(path.data(), m_folderName.constData(), size_t(n)) == 0;
}

void Output::keep(QByteArrayView entry)
{
    if (m_sink)
        m_sink->append(entry);
    else
        m_entries.append(entry.toByteArray());
}

void Output::keep(QByteArrayView entry, const edit::EntryMetaView &meta)
{
    if (m_sink)
        m_sink->append(entry, meta);
    else
        m_entries.append(entry.toByteArray());
}

void Output::clear()
{
    m_entries.clear();
    if (m_sink)
        m_sink->clearKeepingRoom();
}

QByteArray Output::joined(const QByteArray &relative) const
{
    // An absolute path stays as written; a relative one is joined to the folder.
    if (relative.startsWith('/'))
        return relative;
    return entrypath::cleaned(m_folder + '/' + relative);
}

// Most entries of a long list: a UTF-8 path with no ':' (no URL, no drive) and no backslash (nor,
// in a line, a '%'), absolute (kept as written) or clean and below a clean folder. It is the
// entry as it stands, or joined in a buffer kept for the next one.
bool Output::resolvePlain(QByteArrayView text, Kind kind, QByteArrayView *entry, bool *asWritten)
{
    const char *p = text.data();
    const qsizetype n = text.size();
    bool high = false;
    bool misread = false; // a '#' or a tab: written as a URL
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: any ':', '\\' or (in a line) '%', and the high bits of the bytes;
    // the last sixteen bytes are looked at as a block too, some of them again.
    if (n >= 16) {
        const __m128i colon = _mm_set1_epi8(':'), backslash = _mm_set1_epi8('\\');
        const __m128i percent = _mm_set1_epi8(kind == Kind::Line ? '%' : ':');
        const __m128i hash = _mm_set1_epi8('#'), tab = _mm_set1_epi8('\t');
        int highBits = 0, misreadBits = 0;
        const auto look = [&](const char *at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            const __m128i stop = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(block, colon), _mm_cmpeq_epi8(block, backslash)),
                _mm_cmpeq_epi8(block, percent));
            highBits |= _mm_movemask_epi8(block);
            misreadBits |= _mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(block, hash), _mm_cmpeq_epi8(block, tab)));
            return _mm_movemask_epi8(stop) == 0;
        };
        for (; i + 16 <= n; i += 16)
            if (!look(p + i))
                return false;
        if (i < n && !look(p + n - 16))
            return false;
        i = n;
        high = highBits != 0;
        misread = misreadBits != 0;
    }
#endif
    // Eight bytes at a time: the high bit of each byte that is a ':', a '\\' or a '%' (a zero
    // after the exclusive or), and the high bits of the bytes themselves.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const auto zeroBytes = [](std::uint64_t x) { return (x - kOnes) & ~x & kHigh; };
    const std::uint64_t percent = kind == Kind::Line ? kOnes * '%' : kOnes * ':';
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (zeroBytes(word ^ (kOnes * ':')) | zeroBytes(word ^ (kOnes * '\\')) |
            zeroBytes(word ^ percent))
            return false;
        high |= (word & kHigh) != 0;
        misread |= (zeroBytes(word ^ (kOnes * '#')) | zeroBytes(word ^ (kOnes * '\t'))) != 0;
    }
    for (; i < n; ++i) {
        const char c = p[i];
        if (c == ':' || c == '\\' || (c == '%' && kind == Kind::Line))
            return false;
        high |= (uchar(c) & 0x80) != 0;
        misread |= c == '#' || c == '\t';
    }
    if (high && !text.isValidUtf8())
        return false;
    if (text[0] == '/') {
        *entry = text;
        // Written back as it is unless it lies in the folder (written relative) or holds a name
        // players misread (written as a URL).
        if (asWritten)
            *asWritten = !misread && !inFolder(text);
        return true;
    }
    if (!m_folderClean || !entrypath::isClean(text))
        return false;
    const qsizetype folder = m_folder.size();
    m_resolved.resize(folder + 1 + text.size());
    char *out = m_resolved.data();
    std::memcpy(out, m_folder.constData(), size_t(folder));
    out[folder] = '/';
    std::memcpy(out + folder + 1, text.data(), size_t(text.size()));
    *entry = m_resolved;
    if (asWritten) // no ':' here: never a URL nor a drive
        *asWritten = !misread;
    return true;
}

QByteArrayView Output::resolve(QByteArrayView raw, Kind kind, bool *asWritten)
{
    if (asWritten)
        *asWritten = false;
    const QByteArrayView text = trimmed(raw);
    if (text.isEmpty())
        return {};
    if (entrypath::isUrl(text) && !(lower(text[0]) == 'f' && startsWithNoCase(text, "file:"))) {
        // A URL but a file's (the streams of an IPTV list): written back as it is when it is
        // UTF-8 without control characters.
        if (asWritten)
            *asWritten =
                printableAscii(text) || (text.isValidUtf8() && !entrypath::hasControl(text));
        return text;
    }
    QByteArrayView entry;
    if (kind != Kind::Uri && resolvePlain(text, kind, &entry, asWritten))
        return entry;
    if (entrypath::isUrl(text) || startsWithNoCase(text, "file:")) {
        QByteArray &path = m_resolved; // its room kept from one entry to the next
        path.truncate(0);
        if (!entrypath::appendPathOfFileUrl(path, text)) {
            // "file:" naming no local file: kept as it is, written back so when it is a URL that
            // is UTF-8 without control characters.
            if (asWritten)
                *asWritten =
                    entrypath::isUrl(text) &&
                    (printableAscii(text) || (text.isValidUtf8() && !entrypath::hasControl(text)));
            return text;
        }
        // "file:///C:/..." and "file:///G:\..." name a Windows drive's file. Its ":" is written
        // as it is: "file:///C%3A/..." (as Velloren writes a Linux folder named "C:") is not one.
        if (path.size() >= 3 && path[0] == '/' && path[2] == ':' &&
            ((path[1] >= 'A' && path[1] <= 'Z') || (path[1] >= 'a' && path[1] <= 'z')) &&
            (path.size() == 3 || path[3] == '/' || path[3] == '\\') && literalDriveColon(text))
            path.remove(0, 1);
        return m_resolved;
    }
    if (entrypath::isWindowsPath(text)) {
        if (asWritten)
            *asWritten =
                printableAscii(text) || (text.isValidUtf8() && !entrypath::hasControl(text));
        return text;
    }
    const QByteArray name =
        kind == Kind::Uri ? entrypath::percentDecoded(text) : text.toByteArray();
    m_resolved = joined(name);
    if (kind == Kind::Uri || exists(m_resolved))
        return m_resolved;
    // A playlist written on Windows: its backslashes are folder separators, its names in its
    // 8-bit encoding, unless the name as written is there. Windows writes no path that starts
    // with a slash: there a backslash is part of a Linux name.
    QByteArray other = name;
    if (other.contains('\\') && !other.startsWith('/'))
        other.replace('\\', '/');
    if (!other.isValidUtf8()) {
        // In a line that is the rule; in a tag's attribute only when the file is there.
        QByteArray western = entrypath::fromWindows1252(other);
        if (kind == Kind::Line || exists(joined(western)))
            other = std::move(western);
    }
    const QByteArray mended = joined(other);
    // A percent-encoded relative URI (as some players write them) names its decoded path when
    // that is there.
    if (kind == Kind::Line && other.contains('%')) {
        const QByteArray decoded = joined(entrypath::percentDecoded(other));
        if (decoded != mended && exists(decoded)) {
            m_resolved = decoded;
            return m_resolved;
        }
    }
    m_resolved = mended;
    return m_resolved;
}

} // namespace playlistimport::detail
