/*
 * Turns command-line arguments into names that mean the same in any folder, and packs them into
 * one message for another instance. Arguments are first filtered, then each name is resolved
 * against the caller's folder, and the results are encoded. Resolving has to come before encoding,
 * since decoding refuses the whole message over one relative name. The functions share no state
 * but the header constant.
 */
#include "arguments.h"

#include "entrypath.h"

#include <array>

namespace arguments {
namespace {

constexpr QByteArrayView kHeader = "velloren-open 1\n";

} // namespace

bool isPlaylistName(QByteArrayView path)
{
    static constexpr std::array<QByteArrayView, 8> kExtensions = {".asx",  ".wax", ".wvx",  ".m3u",
                                                                  ".m3u8", ".pls", ".xspf", ".wpl"};
    const qsizetype slash = path.lastIndexOf('/');
    // Without a slash the index is -1, so the slice starts at 0 and takes the whole path.
    const QByteArrayView name = path.sliced(slash + 1);
    for (const QByteArrayView extension : kExtensions) {
        // A name that is only the extension (".m3u") is a hidden file without one.
        if (name.size() > extension.size() &&
            name.sliced(name.size() - extension.size()).compare(extension, Qt::CaseInsensitive) ==
                0)
            return true;
    }
    return false;
}

QList<QByteArray> fileArguments(const QList<QByteArray> &args)
{
    QList<QByteArray> files;
    bool options = true;
    for (const QByteArray &arg : args) {
        // Only the first "--" is dropped: "-x a -- -b --" gives "a", "-b" and "--".
        if (options && arg == "--")
            options = false;
        else if (!options || !arg.startsWith('-') || arg == "-")
            files.append(arg);
    }
    return files;
}

// Works on the text alone, so symbolic links are not resolved: "../c" seen from "/a/b" gives
// "/a/c".
QByteArray absolutePath(const QByteArray &path, const QByteArray &cwd)
{
    const QByteArray full = path.startsWith('/') ? path : cwd + '/' + path;
    QList<QByteArray> parts;
    for (const QByteArray &part : full.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            // At the root there is nothing to take away, so "/../a" becomes "/a".
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

QByteArray nameArgument(const QByteArray &name, const QByteArray &cwd)
{
    if (name.size() > 5 && name.first(5).toLower() == "file:") {
        const QByteArray path = entrypath::pathOfFileUrl(name);
        // An empty result falls through, and the name is then judged like any other.
        if (!path.isEmpty())
            return absolutePath(path, "/");
    }
    if (entrypath::isUrl(name))
        return name;
    return absolutePath(name, cwd);
}

QByteArray encodeHandover(const QList<QByteArray> &paths)
{
    QByteArray message = kHeader.toByteArray();
    for (const QByteArray &path : paths) {
        message += path;
        message += '\0';
    }
    return message;
}

std::optional<QList<QByteArray>> decodeHandover(QByteArrayView message)
{
    // The size is checked before any name is copied. A header alone is valid and gives an empty
    // list, not nullopt.
    if (message.size() > kMaxHandover || !message.startsWith(kHeader))
        return std::nullopt;
    QByteArrayView rest = message.sliced(kHeader.size());
    QList<QByteArray> paths;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\0');
        if (end < 0 || !(rest.startsWith('/') || entrypath::isUrl(rest.first(end))))
            return std::nullopt;
        paths.append(rest.first(end).toByteArray());
        rest = rest.sliced(end + 1);
    }
    return paths;
}

} // namespace arguments
