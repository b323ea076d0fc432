/*
 * Converts between text/uri-list data and playlist entries. read() takes the list line by line,
 * drops this machine's name from file URLs and sorts each line into names or problems. write()
 * goes the other way for the marked entries and skips those that have no URL form.
 */
#include "urilist.h"

#include "entrypath.h"

#include <QCoreApplication>
#include <QString>

namespace urilist {
namespace {

bool sameNoCase(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() &&
           QByteArray(a.data(), a.size()).toLower() == QByteArray(b.data(), b.size()).toLower();
}

// "file://HOST/p" with HOST this machine's name, as "file:///p".
QByteArray withoutOwnHost(QByteArrayView uri, QByteArrayView hostName)
{
    const QByteArrayView prefix("file://");
    if (hostName.isEmpty() || uri.size() <= prefix.size() ||
        !sameNoCase(uri.first(prefix.size()), prefix))
        return uri.toByteArray();
    const QByteArrayView rest = uri.sliced(prefix.size());
    const qsizetype slash = rest.indexOf('/');
    if (slash > 0 && sameNoCase(rest.first(slash), hostName))
        return "file://" + rest.sliced(slash).toByteArray();
    return uri.toByteArray();
}

} // namespace

Dropped read(QByteArrayView data, QByteArrayView hostName)
{
    Dropped out;
    for (QByteArrayView line : QByteArray(data.data(), data.size()).split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QByteArray uri = withoutOwnHost(line, hostName);
        const QByteArray path = entrypath::pathOfFileUrl(uri);
        if (!path.isEmpty()) {
            out.names.append(path);
        } else if (entrypath::isUrl(uri) && !uri.toLower().startsWith("file:")) {
            out.names.append(uri);
        } else {
            out.problems.append(
                QString::fromUtf8(uri) +
                QCoreApplication::translate("urilist", ": not a file of this computer or a URL"));
        }
    }
    return out;
}

QByteArray write(const edit::EntryList &entries, const std::vector<bool> &marked)
{
    QByteArray out;
    // Entries beyond the end of the shorter list count as unmarked.
    const qsizetype count = std::min(entries.size(), qsizetype(marked.size()));
    for (qsizetype i = 0; i < count; ++i) {
        if (!marked[size_t(i)])
            continue;
        const QByteArrayView entry = entries.at(i);
        // A URL with a control character is left out, since a line break inside it would split the
        // list's line.
        if (entry.startsWith('/'))
            out += entrypath::fileUrl(entry);
        else if (entrypath::isUrl(entry) && !entrypath::hasControl(entry))
            out += entry;
        else
            continue;
        out += "\r\n";
    }
    return out;
}

} // namespace urilist
