#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// File names given to the program when it starts: which of them are playlists, how relative
// names become absolute, and the message that hands them to an instance already running.
namespace arguments {

// True when the name ends in one of the playlist extensions (.asx .wax .wvx .m3u .m3u8 .pls
// .xspf .wpl, in any letter case): such a file is opened, any other file is added as an entry.
bool isPlaylistName(QByteArrayView path);

// The file names among the command-line arguments (the program's name left out), once the
// options have been checked: every argument that does not start with "-" (a lone "-" is a name),
// and every argument after the first "--".
QList<QByteArray> fileArguments(const QList<QByteArray> &args);

// The absolute form of `path` seen from the folder `cwd` (itself absolute), with "." parts,
// repeated slashes and a trailing slash removed and each ".." taking away the part before it.
QByteArray absolutePath(const QByteArray &path, const QByteArray &cwd);
// A command-line name as the program takes it: a URL ("scheme://...") as written, a file URL
// of this machine as its path, any other name as its absolutePath.
QByteArray nameArgument(const QByteArray &name, const QByteArray &cwd);

// The message a later start sends to the running instance: a header line, then each absolute
// file name followed by a zero byte. File names on Linux can hold any byte but zero.
QByteArray encodeHandover(const QList<QByteArray> &paths);
// The file names of a message; nothing when the message is malformed (another header, a name
// that is empty, relative (neither a path from "/" nor a URL) or unterminated, or a message longer
// than kMaxHandover).
std::optional<QList<QByteArray>> decodeHandover(QByteArrayView message);
constexpr qsizetype kMaxHandover = 16 * 1024 * 1024;

} // namespace arguments
