#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Playlist entries as bytes: file paths, URLs and paths written on other systems, and the
// conversions between them that the playlist formats need.
namespace entrypath {

// "scheme://...": a letter, then letters, digits, "+", "-" or ".", then "://".
bool isUrl(QByteArrayView entry);
// "C:\..." or "C:/..." (a drive letter) or "\\server\...".
bool isWindowsPath(QByteArrayView entry);
// A byte below 32 (a line break, a tab) or 127.
bool hasControl(QByteArrayView entry);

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
