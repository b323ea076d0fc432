/*
 * Turns a list of names into entries to play, at most one playlist to open, and a line for each
 * name that is no use. collect() takes the names in order and sorts each by its URL form, then by
 * what stat says, then by its playlist name; folders go to Walk, which descends into them. Walk
 * writes straight into the one result, so entries keep the order in which they are met. Cancelling
 * and the running count pass through the atomics in Options, both handled in Walk::stopped().
 */
#include "commandfiles.h"

#include "browser.h"
#include "core/arguments.h"
#include "core/entrypath.h"
#include "core/errortext.h"
#include "core/mask.h"
#include "core/streamurl.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QSet>

#include <dirent.h>
#include <sys/stat.h>

namespace commandfiles {
namespace {

// Holds references, so the patterns, options and result must outlive it. `visited` serves the
// whole collection: a folder named after its parent has been gone through already and adds
// nothing.
struct Walk
{
    const QStringList &patterns;
    const Options &options;
    Collected &out;
    QSet<QPair<dev_t, ino_t>> visited;

    bool stopped()
    {
        // Relaxed is enough, as the count is published by itself and no other data is read on the
        // strength of it.
        if (options.found)
            options.found->store(out.entries.size(), std::memory_order_relaxed);
        // Once set, `cancelled` stays set, so the nested calls of folder() return one after
        // another.
        if (options.cancel && options.cancel->load())
            out.cancelled = true;
        return out.cancelled;
    }

    void folder(const QByteArray &path, const struct stat &st)
    {
        if (stopped() || visited.contains({st.st_dev, st.st_ino}))
            return;
        // Device and inode identify the folder, whatever path led to it; `st` must therefore be
        // that of `path`.
        visited.insert({st.st_dev, st.st_ino});
        // Opened only as a test: listDirectory() gives an empty list for an unreadable folder just
        // as for an empty one.
        DIR *dir = ::opendir(path.constData());
        if (!dir) {
            problem(path, QCoreApplication::translate("commandfiles", "the folder cannot be read"));
            return;
        }
        ::closedir(dir);
        const QByteArray prefix = path.endsWith('/') ? path : path + '/';
        for (const QByteArray &name : browser::listDirectory(path, false)) {
            // The mask is matched against the decoded name, but the entry keeps the file system's
            // bytes.
            if (mask::matchesMask(QFile::decodeName(name), patterns))
                out.entries.append(prefix + name);
        }
        for (const QByteArray &name : browser::listDirectory(path, true)) {
            // Links to folders are not followed inside a folder: one pointing upwards would
            // bring in the folders around it.
            struct stat sub;
            if (stopped())
                return;
            // A subfolder that has vanished since the listing fails here and is passed over
            // without a problem line.
            if (::lstat((prefix + name).constData(), &sub) == 0 && S_ISDIR(sub.st_mode))
                folder(prefix + name, sub);
        }
    }

    void problem(const QByteArray &path, const QString &why)
    {
        out.problems.append(QStringLiteral("%1: %2").arg(QFile::decodeName(path), why));
    }
};

} // namespace

Collected collect(const QList<QByteArray> &paths, const QStringList &mediaPatterns,
                  const Options &options)
{
    Collected out;
    Walk walk{mediaPatterns, options, out, {}};
    for (const QByteArray &path : paths) {
        if (walk.stopped())
            break;
        struct stat st;
        // Tested before stat, which would look for a file of that name. `st` is filled only by the
        // next branch's test, and the branches after it rely on that.
        if (options.acceptUrls && entrypath::isUrl(path)) {
            const streamurl::Checked url = streamurl::check(path);
            if (url.entry.isEmpty())
                walk.problem(path, url.reason);
            else
                out.entries.append(url.entry);
        } else if (::stat(path.constData(), &st) != 0) {
            // Said as it is: a folder on the way that cannot be looked into, or a name too long
            // for the system, is no missing file.
            walk.problem(path, errortext::lookupFailure(errno));
        } else if (S_ISDIR(st.st_mode)) {
            // stat follows links, so a link to a folder is entered when it is named outright.
            walk.folder(path, st);
        } else if (!S_ISREG(st.st_mode)) {
            walk.problem(path,
                         QCoreApplication::translate("commandfiles", "not a file or a folder"));
        } else if (!arguments::isPlaylistName(path)) {
            // A file named outright is taken whether or not it matches the media patterns.
            out.entries.append(path);
        } else if (options.readPlaylist) {
            QString why;
            if (!options.readPlaylist(path, out.entries, &why))
                walk.problem(path, why.isEmpty()
                                       ? QCoreApplication::translate(
                                             "commandfiles", "not a playlist Velloren can read")
                                       : why);
        } else if (out.playlist.isEmpty()) {
            out.playlist = path;
        } else {
            walk.problem(path, QCoreApplication::translate(
                                   "commandfiles", "only one playlist is opened at a time"));
        }
    }
    // Publishes the final count. It also notes a cancel that came during the last name.
    walk.stopped();
    return out;
}

QString problemText(const QStringList &problems)
{
    // A screenful at most: the first names, and how many more there are.
    constexpr qsizetype kListed = 20;
    QString text = QCoreApplication::translate(
                       "commandfiles", "These could not be opened or added to the playlist:\n") +
                   problems.mid(0, kListed).join(QLatin1Char('\n'));
    // With 25 problems, 20 are listed and 5 counted; with exactly 20 this line is left out.
    if (problems.size() > kListed)
        text += QLatin1Char('\n') + QCoreApplication::translate("commandfiles", "and %1 more")
                                        .arg(QLocale().toString(problems.size() - kListed));
    return text;
}

} // namespace commandfiles
