#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Playlist entries as bytes: file paths, URLs and paths written on other systems, and the
// conversions between them that the playlist formats need.
namespace entrypath {

// "scheme://...": a letter, then letters, digits, "+", "-" or ".", then "://".
bool isUrl(QByteArrayView entry);
// "C:\..." or "C:/..." (a drive letter) or "\\server\...".
bool isWindowsPath(QByteArrayView entry);
// A byte below 32 (a line break, a tab) or 127.
bool hasControl(QByteArrayView entry);

// Whether every byte of `text` is printable ASCII (32 to 126): such text is UTF-8 and holds no
// control character, which spares a long list's titles and URLs both of those looks. Sixteen
// bytes at a time where there are as many (a byte from 128 on is below 32 as a signed one);
// below, eight at a time: a byte below 32 borrows in the subtraction, one of 127 carries into
// its high bit in the addition, one from 128 on has it already (what a borrow or a carry does to
// the next byte does not matter then: the answer is no already).
inline bool printableAscii(QByteArrayView text)
{
    const char *p = text.data();
    const qsizetype n = text.size();
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i below = _mm_set1_epi8(32), del = _mm_set1_epi8(127);
        const auto bad = [&](const char *at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            return _mm_movemask_epi8(
                _mm_or_si128(_mm_cmplt_epi8(block, below), _mm_cmpeq_epi8(block, del)));
        };
        for (qsizetype i = 0; i + 16 <= n; i += 16)
            if (bad(p + i))
                return false;
        return !bad(p + n - 16); // the last bytes, with some looked at already
    }
#endif
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kHigh = 0x8080808080808080ull;
    quint64 bad = 0;
    const auto check = [&bad](const char *at) {
        quint64 word;
        std::memcpy(&word, at, 8);
        bad |= ((word - kOnes * 32) & ~word) | word | (word + kOnes);
    };
    if (n < 8) {
        for (qsizetype i = 0; i < n; ++i)
            if (uchar(p[i]) < 32 || uchar(p[i]) > 126)
                return false;
        return true;
    }
    for (qsizetype i = 0; i + 8 <= n; i += 8)
        check(p + i);
    check(p + n - 8); // the last bytes, with some looked at already
    return (bad & kHigh) == 0;
}

// A local name that players read otherwise from a plain M3U line: one holding a "#", a "%"
// followed by two hexadecimal digits, or a ":" before its first "/". Written as a file:// URL.
bool misreadInLine(QByteArrayView name);

// Every byte but the unreserved characters (letters, digits, "-", ".", "_", "~") and "/" as
// "%XX": the result is plain ASCII, and a ":" can never be taken for a scheme.
QByteArray percentEncoded(QByteArrayView bytes);
void appendPercentEncoded(QByteArray &out, QByteArrayView bytes);
// A letter, digit, "-", ".", "_", "~" or "/": what percentEncoded keeps.
bool isUnreserved(char c);
// True when percentEncoded would change `bytes`.
bool needsEscaping(QByteArrayView bytes);
// "%XX" back to its byte; a "%" not followed by two hexadecimal digits stays as it is.
QByteArray percentDecoded(QByteArrayView text);
// The same, appended to `out`.
void appendPercentDecoded(QByteArray &out, QByteArrayView text);

// The file:// URL of an absolute path, and the path of a file:// URL ("file:///p",
// "file://localhost/p", "file:/p"); an empty result for a URL that names no local file.
QByteArray fileUrl(QByteArrayView absolutePath);
QByteArray pathOfFileUrl(QByteArrayView url);
// The same appended to `out`; false, appending nothing, where pathOfFileUrl gives nothing.
bool appendPathOfFileUrl(QByteArray &out, QByteArrayView url);

// The title players show for an entry: its file name without folder and last extension, as
// the entry's bytes. A name whose only dot is its first character (".hidden") keeps it.
QByteArrayView titleBytes(QByteArrayView entry);

// "." and empty segments dropped, ".." taking the segment before it away.
QByteArray cleaned(const QByteArray &path);
// True when cleaned would give `path` back unchanged (and it does not end in "/").
bool isClean(QByteArrayView path);

// The folder of the playlist file `fileName`, as the bytes of an absolute path.
QByteArray folderOf(const QString &fileName);
// The same for the file's name as bytes.
QByteArray folderOf(const QByteArray &fileName);

// `path` relative to `folder` when it lies inside it or below; empty otherwise.
QByteArrayView insideFolder(QByteArrayView path, QByteArrayView folder);

// Appends the UTF-8 bytes of the Unicode code point `code`.
void appendUtf8(QByteArray &out, char32_t code);

// Windows-1252 text (the legacy 8-bit encoding of playlists written on Windows) as UTF-8.
QByteArray fromWindows1252(QByteArrayView bytes);

} // namespace entrypath
