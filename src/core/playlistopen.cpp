/*
 * Turns a name chosen as text back into the bytes of the file on disk, and words the messages
 * shown about a file. The lookup walks the path from the root, listing a folder only when the next
 * part is not on disk as encoded. The messages pass file names through one escaping step, so
 * control characters cannot break up their text.
 */
#include "playlistopen.h"

#include "entrypath.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace playlistopen {
namespace {

bool onDisk(const QByteArray &path)
{
    // lstat does not follow links, so a symbolic link whose target is gone still counts as there.
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// The name in `folder` that shows as `part`, in byte order the first; empty when none does.
QByteArray shownAs(const QByteArray &folder, const QString &part)
{
    DIR *dir = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    if (!dir)
        return {};
    QByteArray found;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.isValidUtf8())
            continue; // shown as it is: it would have been found as written
        // A name with the single byte E9 after "caf" matches both "caf" plus a replacement
        // character and "café".
        if (QFile::decodeName(name) != part &&
            QString::fromUtf8(entrypath::fromWindows1252(name)) != part)
            continue;
        // readdir gives names in no set order; keeping the smallest makes the choice repeatable.
        if (found.isEmpty() || name < found)
            found = name;
    }
    ::closedir(dir);
    return found;
}

} // namespace

QByteArray nativeName(const QString &chosen)
{
    const QByteArray written = QFile::encodeName(chosen);
    if (!chosen.startsWith(QLatin1Char('/')) || onDisk(written))
        return written;
    const QStringList parts = chosen.split(QLatin1Char('/'));
    QByteArray path;
    // The leading "/" makes part 0 empty, so the walk starts at 1.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray plain = path + '/' + QFile::encodeName(parts[i]);
        // An empty part, from "//" or a final "/", only adds its slash.
        if (parts[i].isEmpty() || onDisk(plain)) {
            path = plain;
            continue;
        }
        const QByteArray name = shownAs(path, parts[i]);
        if (name.isEmpty()) // not there: the rest as written, in the folder found so far
            return path + '/' + QFile::encodeName(parts.sliced(i).join(QLatin1Char('/')));
        path += '/' + name;
    }
    return path;
}

QString shownName(const QByteArray &file)
{
    QString shown;
    for (const QChar c : QFile::decodeName(file)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += c == QLatin1Char('\n') ? QStringLiteral("\\n")
                     : c == QLatin1Char('\r')
                         ? QStringLiteral("\\r")
                         : QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString cannotOpenText(const QByteArray &file, const QString &reason)
{
    // Both values go in one arg() call, so a "%2" inside a file name is not taken for a
    // placeholder.
    return QCoreApplication::translate("playlistopen", "%1 cannot be opened: %2.")
        .arg(shownName(file), reason);
}

QString notAPlaylistText(const QByteArray &file)
{
    // Without a slash this is -1, and slicing from 0 keeps the whole name.
    const qsizetype slash = file.lastIndexOf('/');
    return QCoreApplication::translate("playlistopen", "%1 is not a playlist Velloren can read")
        .arg(shownName(file.sliced(slash + 1)));
}

QString skippedLinesText(const QByteArray &file, qsizetype lines, qsizetype limit)
{
    if (lines <= 0)
        return {};
    const QLocale c = QLocale::c();
    if (lines == 1)
        return QCoreApplication::translate("playlistopen",
                                           "1 line was left out of %1: it is longer than %2 "
                                           "bytes, more than any file name or address.")
            .arg(shownName(file), c.toString(limit));
    return QCoreApplication::translate("playlistopen",
                                       "%1 lines were left out of %2: each is longer than %3 "
                                       "bytes, more than any file name or address.")
        .arg(c.toString(lines), shownName(file), c.toString(limit));
}

} // namespace playlistopen
