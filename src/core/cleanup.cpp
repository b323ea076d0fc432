/*
 * Works out which playlist entries are repeated or missing, computes new orders for the list, and
 * copies the playlist's files to another folder. The marking and ordering functions return flags
 * or indices and leave the entries as they are. Copying has two stages: planCopy settles every
 * target name from a listing such as folderNames gives, then copyFiles carries the plan out
 * without renaming anything. Each output, the playlist included, goes through NewFile's open,
 * write and commit in that order, and its destructor removes whatever was not committed.
 */
#include "cleanup.h"

#include "entrypath.h"
#include "errortext.h"
#include "playlistwrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace cleanup {

namespace {

QByteArrayView fileNamePart(const QByteArray &entry)
{
    // Without a slash lastIndexOf gives -1, so the slice starts at 0 and the whole entry is the
    // name; an entry ending in a slash gives an empty name.
    const qsizetype slash = entry.lastIndexOf('/');
    return QByteArrayView(entry).sliced(slash + 1);
}

// Byte order with every byte unsigned (what memcmp gives).
bool bytesLess(QByteArrayView a, QByteArrayView b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Plain char may be signed: byte 0xC3 would then be -61 and sort before "z" (122) instead
        // of after it.
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// Gives `name`, or the first numbered form of it, that is not in `taken`, and takes it.
QByteArray freeName(const QByteArray &name, QSet<QByteArray> &taken)
{
    QByteArray chosen = name;
    // Each try numbers the original name, so suffixes never pile up: with "a.mp3" and "a (2).mp3"
    // taken the result is "a (3).mp3", not "a (2) (2).mp3".
    for (int n = 2; taken.contains(chosen); ++n)
        chosen = numberedName(name, n);
    taken.insert(chosen);
    return chosen;
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    // An empty folder gives "/" + name, which agrees with folderNames reading an empty folder as
    // the root.
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

Marks duplicates(const Entries &entries)
{
    Marks marks(size_t(entries.size()), false);
    QSet<QByteArray> seen;
    seen.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // An insert that leaves the set's size unchanged met an equal entry: a, b, a gives false,
        // false, true.
        const qsizetype before = seen.size();
        seen.insert(entries[i]);
        marks[size_t(i)] = seen.size() == before;
    }
    return marks;
}

Marks missing(const Entries &entries, const std::function<bool(const QByteArray &)> &exists)
{
    Marks marks(size_t(entries.size()), false);
    for (qsizetype i = 0; i < entries.size(); ++i)
        marks[size_t(i)] = !entrypath::isUrl(entries[i]) && !exists(entries[i]);
    return marks;
}

bool fileExists(const QByteArray &entry)
{
    // The entry's bytes are the path as the file system holds it: asked without conversion.
    struct stat info;
    // A zero byte would end the C string early and ask about a shorter path, so such an entry
    // counts as absent. stat follows symbolic links, so a link whose target is gone counts as
    // absent too.
    return !entry.isEmpty() && !entry.contains('\0') && ::stat(entry.constData(), &info) == 0;
}

std::vector<qsizetype> sortOrder(const Entries &entries, SortKey key)
{
    std::vector<qsizetype> order(size_t(entries.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Indices are sorted, not entries. By Name "/b/a.mp3" comes before "/a/b.mp3", by Path after
    // it; equal entries compare false both ways and keep their playlist order.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const QByteArray &x = entries[a];
        const QByteArray &y = entries[b];
        if (key == SortKey::Name) {
            const QByteArrayView nx = fileNamePart(x);
            const QByteArrayView ny = fileNamePart(y);
            if (nx != ny)
                return bytesLess(nx, ny);
        }
        return bytesLess(x, y);
    });
    return order;
}

std::vector<qsizetype> reverseOrder(qsizetype count)
{
    std::vector<qsizetype> order{};
    order.resize(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        order[size_t(i)] = count - 1 - i;
    return order;
}

QByteArray containingFolder(const QByteArray &entry)
{
    if (entrypath::isUrl(entry))
        return {};
    const qsizetype slash = entry.lastIndexOf('/');
    if (slash < 0)
        return {};
    // The root keeps its slash, since cutting at 0 would leave nothing: "/a.mp3" gives "/",
    // "/m/a.mp3" gives "/m".
    return slash == 0 ? QByteArray("/") : entry.left(slash);
}

QSet<QByteArray> folderNames(const QByteArray &folder, int *error)
{
    QSet<QByteArray> names;
    DIR *dir = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    if (!dir) {
        if (error)
            *error = errno;
        return names;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared before every call because the work in the loop may set it.
    errno = 0;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArrayView name(e->d_name);
        if (name != "." && name != "..")
            names.insert(name.toByteArray());
        errno = 0;
    }
    // Read before closedir, which may change errno; 0 here means the listing reached its end.
    // After a read error the names found so far are still returned.
    if (error)
        *error = errno;
    ::closedir(dir);
    return names;
}

QByteArray numberedName(const QByteArray &name, int n)
{
    // The extension is the part after the last dot, unless that dot starts the name.
    const qsizetype dot = name.lastIndexOf('.');
    // "song.mp3" with 2 becomes "song (2).mp3" and "a.tar.gz" becomes "a.tar (2).gz"; ".hidden"
    // has its dot at 0 and "README" has none, so both get the number at the end.
    const qsizetype cut = dot > 0 ? dot : name.size();
    return name.left(cut) + " (" + QByteArray::number(n) + ')' + name.mid(cut);
}

CopyPlan planCopy(const Entries &entries, const QSet<QByteArray> &existing, bool overwrite,
                  const QByteArray &playlistBase,
                  const std::function<qint64(const QByteArray &)> &sizeOf)
{
    CopyPlan plan;
    // With overwrite the set starts empty, so only names given within this plan collide; two
    // sources called "x.mp3" still become "x.mp3" and "x (2).mp3".
    QSet<QByteArray> taken = overwrite ? QSet<QByteArray>() : existing;
    // The playlist takes its name first, so an entry whose file has the same name is the one that
    // gets numbered.
    plan.playlistName = freeName(playlistBase + ".m3u8", taken);
    QHash<QByteArray, QByteArray> nameOf; // entry -> its copy's name
    for (const QByteArray &entry : entries) {
        if (entrypath::isUrl(entry)) {
            plan.playlist.append(entry);
            continue;
        }
        // A repeated entry finds its earlier copy here: it adds another playlist line but no
        // second item and no bytes.
        auto found = nameOf.constFind(entry);
        if (found == nameOf.constEnd()) {
            QByteArray name = fileNamePart(entry).toByteArray();
            // None of these can name a file in the target folder, so a fixed name stands in and is
            // numbered like the rest.
            if (name.isEmpty() || name == "." || name == "..")
                name = "file";
            // An absent file's size of -1 counts as 0, so it cannot lower the total.
            CopyItem item{entry, freeName(name, taken), std::max<qint64>(0, sizeOf(entry))};
            // Tested on the final name, after numbering, because that is the name commit will
            // replace.
            item.replace = overwrite && existing.contains(item.name);
            plan.bytes += item.size;
            found = nameOf.insert(entry, item.name);
            plan.items.append(std::move(item));
        }
        plan.playlist.append(*found);
    }
    if (overwrite) {
        for (const CopyItem &item : std::as_const(plan.items))
            if (item.replace)
                plan.clashes.append(item.name);
        plan.replacePlaylist = existing.contains(plan.playlistName);
        if (plan.replacePlaylist)
            plan.clashes.append(plan.playlistName);
    }
    return plan;
}

namespace {

// A file written under a temporary name in `folder` and given its name when complete: only
// then can a failure or a cancel leave nothing half written behind.
class NewFile
{
public:
    NewFile(const QByteArray &folder)
        : m_folder(folder)
    {
    }
    ~NewFile()
    {
        // Runs on every way out. After a successful commit both fields are reset and nothing is
        // done; otherwise the descriptor is closed and the temporary file removed.
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_temp.isEmpty())
            ::unlink(m_temp.constData());
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    // Empty on success, else the system's reason.
    QString open()
    {
        // A short hidden name of our own, whatever the length of the final one; created with
        // O_EXCL, so it is never a file that was there.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray temp = joined(
                m_folder,
                ".velloren-copy-" + QByteArray::number(QRandomGenerator::global()->generate(), 36));
            // The umask still narrows mode 0666, so a new file gets the usual permissions. Only a
            // name collision (EEXIST) is worth another random name; other errors end the loop.
            m_fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_temp = temp;
                return {};
            }
            if (errno != EEXIST)
                break;
        }
        return errortext::systemReason(errno);
    }

    QString write(const char *data, qint64 size)
    {
        while (size > 0) {
            // write may take fewer bytes than asked, so the loop goes on from where it stopped; a
            // call interrupted by a signal is repeated.
            const ssize_t put = ::write(m_fd, data, size_t(size));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errortext::systemReason(errno);
            }
            data += put;
            size -= put;
        }
        return {};
    }

    // Puts the complete file in place as `name`: over a file of that name only with `replace`.
    QString commit(const QByteArray &name, bool replace)
    {
        const QByteArray target = joined(m_folder, name);
        // A replaced file keeps its permissions.
        struct stat old;
        if (replace && ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
            ::fchmod(m_fd, old.st_mode & 07777);
        // The data is flushed before the rename, so that the final name does not come to stand for
        // contents not yet on disk. EINVAL is let through because it means the file does not
        // support syncing.
        if (::fsync(m_fd) != 0 && errno != EINVAL)
            return errortext::systemReason(errno);
        const int fd = m_fd;
        // Given up before close, even a failing one, so that the destructor cannot close the same
        // number again. m_temp stays set, so a failure from here on still removes the file.
        m_fd = -1;
        if (::close(fd) != 0)
            return errortext::systemReason(errno);
        int done = replace ? ::rename(m_temp.constData(), target.constData())
                           : ::renameat2(AT_FDCWD, m_temp.constData(), AT_FDCWD, target.constData(),
                                         RENAME_NOREPLACE);
        if (done != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without RENAME_NOREPLACE: a hard link fails on an existing name
            // just as well; where links are not made either, look before renaming.
            done = ::link(m_temp.constData(), target.constData());
            if (done == 0) {
                ::unlink(m_temp.constData());
            } else if (errno != EEXIST) {
                struct stat st;
                // lstat does not follow links, so a dangling symbolic link also counts as a taken
                // name. Setting errno makes the shared return below report it, as done is still
                // non-zero.
                if (::lstat(target.constData(), &st) == 0)
                    errno = EEXIST;
                else
                    done = ::rename(m_temp.constData(), target.constData());
            }
        }
        if (done != 0)
            return errortext::systemReason(errno);
        m_temp.clear();
        return {};
    }

private:
    QByteArray m_folder;
    QByteArray m_temp;
    int m_fd = -1;
};

// One file copied through a temporary file beside the target; empty on success, else why not.
QString copyOne(const QByteArray &source, const QByteArray &folder, const CopyItem &item,
                const std::atomic<bool> &cancel, const std::function<void(qint64)> &advanced,
                bool &cancelled)
{
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errortext::systemReason(errno);
    const auto closeIn = qScopeGuard([in] { ::close(in); });
    // Declared after the source's guard, so every early return below drops the temporary file
    // first and then closes the source.
    NewFile out(folder);
    if (QString why = out.open(); !why.isEmpty())
        return why;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        // Polled before each block of 1 MiB, the first included, so even an empty file can be
        // cancelled; once the end of the source is reached the commit goes ahead.
        if (cancel.load()) {
            cancelled = true;
            return QCoreApplication::translate("cleanup", "Cancelled");
        }
        const ssize_t got = ::read(in, block.data(), size_t(block.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errortext::systemReason(errno);
        }
        if (got == 0)
            break;
        if (QString why = out.write(block.constData(), got); !why.isEmpty())
            return why;
        advanced(got);
    }
    return out.commit(item.name, item.replace);
}

} // namespace

CopyResult copyFiles(const CopyPlan &plan, const QByteArray &folder,
                     const std::atomic<bool> &cancel,
                     const std::function<void(qint64 done)> &progress)
{
    CopyResult result;
    qint64 done = 0;
    // Holds target names rather than sources, because plan.playlist lists local files by the names
    // of their copies.
    QSet<QByteArray> failed;
    for (const CopyItem &item : plan.items) {
        // After a cancel the remaining items are not tried but are still reported, so each planned
        // item is either counted as copied or listed as a failure.
        if (result.cancelled) {
            failed.insert(item.name);
            result.failures.append(
                {item.source, QCoreApplication::translate("cleanup", "Cancelled")});
            continue;
        }
        const qint64 start = done;
        const QString why = copyOne(
            item.source, folder, item, cancel,
            [&](qint64 n) {
                done += n;
                if (progress)
                    progress(done);
            },
            result.cancelled);
        if (why.isEmpty()) {
            ++result.copied;
        } else {
            // A failed item counts with its whole planned size: if 3 of 10 bytes were copied, done
            // moves from start + 3 to start + 10, keeping later progress in step with plan.bytes.
            done = start + item.size;
            failed.insert(item.name);
            result.failures.append({item.source, why});
        }
    }
    if (result.cancelled)
        return result;
    Entries copies;
    const QString playlistFile = QFile::decodeName(joined(folder, plan.playlistName));
    // Entries of failed copies are left out and the others become full paths in the target folder.
    // An entry repeated in the playlist is repeated here as well.
    for (const QByteArray &entry : plan.playlist)
        if (entrypath::isUrl(entry) || !failed.contains(entry))
            copies.append(entrypath::isUrl(entry) ? entry : joined(folder, entry));
    const QByteArray text =
        playlistwrite::playlistText(playlistwrite::Format::M3u8, playlistFile, copies);
    NewFile out(folder);
    QString why = out.open();
    if (why.isEmpty())
        why = out.write(text.constData(), text.size());
    if (why.isEmpty())
        why = out.commit(plan.playlistName, plan.replacePlaylist);
    // A playlist failure is reported apart from the files' failures and leaves the copied files in
    // place.
    result.playlistWritten = why.isEmpty();
    result.playlistError = why;
    return result;
}

} // namespace cleanup
