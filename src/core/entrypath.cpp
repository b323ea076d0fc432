/*
 * Sorts playlist entries into URLs, Windows paths and plain paths by looking at their bytes, and
 * turns paths into percent-encoded file URLs and back. The encoding side shares one compile-time
 * table of bytes that stay as they are, so the test for escaping and the escaping itself agree.
 * The append functions do the work on a caller's buffer, and the forms that return a QByteArray
 * wrap them. Path tidying first asks whether there is anything to tidy and rebuilds the path only
 * then. Nothing but constant tables is shared between calls, so they need no order.
 */
#include "entrypath.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace entrypath {
namespace {

constexpr bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// `lower` must already be in lower case: only the letters A to Z of `text` are folded before the
// comparison.
bool startsWithNoCase(QByteArrayView text, QByteArrayView lower)
{
    if (text.size() < lower.size())
        return false;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != lower[i])
            return false;
    }
    return true;
}

// Windows-1252 at 0x80 to 0x9f; the five holes stay as their Latin-1 control characters.
constexpr char16_t kWindows1252[32] = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};

} // namespace

// The code point's size picks one to four bytes. U+20AC takes the three-byte branch: 0xe0 | 2,
// 0x80 | 2 and 0x80 | 0x2c give e2 82 ac. Surrogates and values past U+10FFFF are not checked for
// here.
void appendUtf8(QByteArray &out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xc0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
        out.append(char(0xe0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3f)));
        out.append(char(0x80 | (code & 0x3f)));
    } else {
        out.append(char(0xf0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3f)));
        out.append(char(0x80 | ((code >> 6) & 0x3f)));
        out.append(char(0x80 | (code & 0x3f)));
    }
}

bool isUrl(QByteArrayView entry)
{
    if (entry.isEmpty() || !isLetter(entry[0]))
        return false;
    for (qsizetype i = 1; i < entry.size(); ++i) {
        const char c = entry[i];
        if (c == ':')
            return i > 1 && i + 2 < entry.size() && entry[i + 1] == '/' && entry[i + 2] == '/';
        if (!isLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

bool isWindowsPath(QByteArrayView entry)
{
    if (entry.size() >= 3 && isLetter(entry[0]) && entry[1] == ':' &&
        (entry[2] == '\\' || entry[2] == '/'))
        return true;
    return entry.startsWith("\\\\");
}

bool hasControl(QByteArrayView entry)
{
    // Eight bytes at a time: a byte below 32 or equal to 127 in a word.
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kHigh = 0x8080808080808080ull;
    const char *p = entry.data();
    qsizetype i = 0;
    for (; i + 8 <= entry.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        // The XOR turns a byte of 127 into zero, which the usual zero-byte test then finds.
        // Masking with ~word keeps bytes from 128 on, as in UTF-8 text, from counting as controls.
        // A borrow can mark a neighbour wrongly, but only when a real control byte caused it, so
        // the answer holds.
        const quint64 del = word ^ (kOnes * 127);
        if (((word - kOnes * 32) & ~word & kHigh) | ((del - kOnes) & ~del & kHigh))
            return true;
    }
    // The last bytes, fewer than eight. Without the cast, a byte from 128 on would be negative
    // where char is signed and would pass for a control.
    for (; i < entry.size(); ++i)
        if (uchar(p[i]) < 32 || p[i] == 127)
            return true;
    return false;
}

namespace {

struct Unreserved
{
    bool table[256] = {};
    constexpr Unreserved()
    {
        for (int c = 0; c < 256; ++c)
            table[c] = isLetter(char(c)) || isDigit(char(c)) || c == '-' || c == '.' || c == '_' ||
                       c == '~' || c == '/';
    }
};
constexpr Unreserved kUnreserved;

} // namespace

bool isUnreserved(char c)
{
    return kUnreserved.table[uchar(c)];
}

bool needsEscaping(QByteArrayView bytes)
{
    return !std::all_of(bytes.begin(), bytes.end(), isUnreserved);
}

void appendPercentEncoded(QByteArray &out, QByteArrayView bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Written in place into room for the worst case, then cut to what was written.
    const qsizetype start = out.size();
    // `bytes` must not be a view into `out`, since this resize may move the buffer.
    out.resize(start + 3 * bytes.size());
    char *to = out.data() + start;
    for (char c : bytes) {
        if (kUnreserved.table[uchar(c)]) {
            *to++ = c;
        } else {
            *to++ = '%';
            *to++ = kHex[uchar(c) >> 4];
            *to++ = kHex[uchar(c) & 15];
        }
    }
    out.truncate(to - out.constData());
}

QByteArray percentEncoded(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 4);
    appendPercentEncoded(out, bytes);
    return out;
}

QByteArray percentDecoded(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    appendPercentDecoded(out, text);
    return out;
}

void appendPercentDecoded(QByteArray &out, QByteArrayView text)
{
    // Written in place into room for the text as it is, then cut to what it decoded to.
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char *to = out.data() + at;
    const char *p = text.data();
    const char *end = p + text.size();
    while (p < end) {
        // Runs without a percent sign are copied whole, so text with no escapes costs one search
        // and one copy.
        const auto *percent = static_cast<const char *>(std::memchr(p, '%', size_t(end - p)));
        const char *stop = percent ? percent : end;
        std::memcpy(to, p, size_t(stop - p));
        to += stop - p;
        p = stop;
        if (!percent)
            break;
        // Both digits must lie inside the text: "%4" at its end gives -1 here and stays as
        // written.
        const int high = end - p > 2 ? hexValue(p[1]) : -1;
        const int low = end - p > 2 ? hexValue(p[2]) : -1;
        // Only the percent sign is passed over, so the next byte may start an escape of its own:
        // "%%41" becomes "%A". Decoded bytes are not looked at again: "%2541" becomes "%41".
        if (high < 0 || low < 0) {
            *to++ = *p++;
            continue;
        }
        *to++ = char(high * 16 + low);
        p += 3;
    }
    out.truncate(to - out.constData());
}

QByteArray fileUrl(QByteArrayView absolutePath)
{
    QByteArray out;
    out.reserve(7 + absolutePath.size() + absolutePath.size() / 4);
    out.append("file://");
    appendPercentEncoded(out, absolutePath);
    return out;
}

bool misreadInLine(QByteArrayView name)
{
    const auto hex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    bool slash = false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '/')
            slash = true;
        else if (c == '#' || (c == ':' && !slash))
            return true;
        else if (c == '%' && i + 2 < name.size() && hex(name[i + 1]) && hex(name[i + 2]))
            return true;
    }
    return false;
}

QByteArray pathOfFileUrl(QByteArrayView url)
{
    QByteArray path;
    appendPathOfFileUrl(path, url);
    return path;
}

// Every check comes before the append, so a refusal leaves `out` as it was. What follows the host
// is decoded whole; a "?" or "#" in it stays part of the path.
bool appendPathOfFileUrl(QByteArray &out, QByteArrayView url)
{
    if (!startsWithNoCase(url, "file:"))
        return false;
    QByteArrayView rest = url.sliced(5);
    if (rest.startsWith("//")) {
        rest = rest.sliced(2);
        const qsizetype slash = rest.indexOf('/');
        if (slash < 0)
            return false;
        const QByteArrayView host = rest.first(slash);
        // The size check makes this an exact match; the prefix test alone would also take a longer
        // host that begins with "localhost".
        if (!host.isEmpty() && !(host.size() == 9 && startsWithNoCase(host, "localhost")))
            return false;
        rest = rest.sliced(slash);
    }
    if (!rest.startsWith('/'))
        return false;
    appendPercentDecoded(out, rest);
    return true;
}

// Both kinds of slash end the folder, so Windows paths work too. The result is a view into
// `entry`: "a/b.tar.gz" gives "b.tar", and an entry ending in a slash gives an empty title.
QByteArrayView titleBytes(QByteArrayView entry)
{
    qsizetype start = entry.size();
    while (start > 0 && entry[start - 1] != '/' && entry[start - 1] != '\\')
        --start;
    QByteArrayView name = entry.sliced(start);
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.first(dot) : name;
}

bool isClean(QByteArrayView path)
{
    // No segment is empty (but the root's), "." or "..", and nothing follows a last "/".
    if (path.isEmpty() || path.endsWith('/'))
        return false;
    const char *p = path.data();
    const char *end = p + path.size();
    if (*p == '/')
        ++p;
    while (true) {
        const auto *slash = static_cast<const char *>(std::memchr(p, '/', size_t(end - p)));
        const char *segmentEnd = slash ? slash : end;
        const qsizetype length = segmentEnd - p;
        // A zero length means two slashes in a row. Names that merely start with a dot, such as
        // ".a" or "...", pass.
        if (length == 0 || (p[0] == '.' && (length == 1 || (length == 2 && p[1] == '.'))))
            return false;
        if (!slash)
            return true;
        p = slash + 1;
    }
}

// A clean path comes back as a shared copy, with no rebuilding. A relative path starting with ".."
// takes the long way and comes out with those segments kept.
QByteArray cleaned(const QByteArray &whole)
{
    const QByteArrayView path = whole;
    if (isClean(path))
        return whole;
    const bool absolute = path.startsWith('/');
    QList<QByteArrayView> segments;
    qsizetype start = 0;
    while (start <= path.size()) {
        qsizetype end = path.indexOf('/', start);
        if (end < 0)
            end = path.size();
        const QByteArrayView segment = path.sliced(start, end - start);
        // A ".." removes the segment before it unless that is a kept ".." itself. With none left,
        // a relative path keeps it and an absolute one drops it, as nothing lies above the root:
        // "a/../../b" gives "../b", "/../a" gives "/a".
        if (segment == "..") {
            if (!segments.isEmpty() && segments.back() != "..")
                segments.removeLast();
            else if (!absolute)
                segments.append(segment);
        } else if (!segment.isEmpty() && segment != ".") {
            segments.append(segment);
        }
        start = end + 1;
    }
    QByteArray out;
    out.reserve(path.size());
    for (const QByteArrayView segment : segments) {
        if (absolute || !out.isEmpty())
            out.append('/');
        out.append(segment);
    }
    // An absolute path whose segments all cancelled out is the root; a relative one, such as
    // "a/..", comes out empty.
    if (out.isEmpty() && absolute)
        out = "/";
    return out;
}

QByteArray folderOf(const QString &fileName)
{
    return QFile::encodeName(QFileInfo(fileName).absolutePath());
}

QByteArray folderOf(const QByteArray &fileName)
{
    // Only a relative name needs Qt, which resolves it against the current directory. An absolute
    // one is cut as bytes, so a name that does not survive decoding is kept exactly.
    if (!fileName.startsWith('/'))
        return folderOf(QFile::decodeName(fileName));
    const qsizetype slash = fileName.lastIndexOf('/');
    return slash == 0 ? QByteArray("/") : fileName.first(slash);
}

QByteArrayView insideFolder(QByteArrayView path, QByteArrayView folder)
{
    // Makes "/music/" and "/music" alike, and turns the root into an empty prefix, so "/a" inside
    // "/" gives "a".
    if (folder.endsWith('/'))
        folder.chop(1);
    // The byte after the prefix must be a slash, or "/music2/a" would count as inside "/music".
    // The folder itself gives an empty result. Bytes are compared as they stand, so "." and ".."
    // segments should be cleaned away beforehand.
    if (path.size() <= folder.size() + 1 || !path.startsWith(folder) || path[folder.size()] != '/')
        return {};
    return path.sliced(folder.size() + 1);
}

// Bytes below 0x80 are copied, those up to 0x9f go through the table (0x80 becomes U+20AC), and
// from 0xa0 on the byte is its own code point. Table characters can take three bytes, so the
// reserved double size is an estimate, not a limit.
QByteArray fromWindows1252(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const uchar b = uchar(c);
        if (b < 0x80)
            out.append(c);
        else if (b < 0xa0)
            appendUtf8(out, kWindows1252[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

} // namespace entrypath
