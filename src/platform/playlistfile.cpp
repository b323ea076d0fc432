#include "playlistfile.h"

#include "core/entrylist.h"
#include "core/entrypath.h"
#include "core/errortext.h"
#include "core/logging.h"
#include "core/playlistimport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace playlistfile {
namespace {

constexpr qsizetype kChunk = 1 << 20;
// Reading goes in smaller pieces, so that the window's turns between them come often.
constexpr qsizetype kReadPiece = 256 << 10;

// The system's text for `error`, starting in lower case as the rest of a sentence.
QString systemText(int error)
{
    QString text = errortext::systemReason(error);
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// Why a file of mode `mode` cannot be read as a playlist; empty for a regular file.
QString notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QCoreApplication::translate("playlistfile", "it is a folder, not a file");
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("playlistfile", "it is a named pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QCoreApplication::translate("playlistfile", "it is a device, not a file");
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("playlistfile", "it is a socket, not a file");
    return QCoreApplication::translate("playlistfile", "it is not a regular file");
}

// Why the open of `fileName` failed in `call` with `error`, logged as it happens.
QString openFailure(const char *call, const QByteArray &fileName, int error, QString reason)
{
    qCWarning(lcFiles).nospace().noquote() << "open: " << call << "(" << fileName.constData()
                                           << ") failed: " << errortext::systemReason(error);
    return reason;
}

// Opens `fileName` for reading when it is a regular file. Anything else (a folder, a named pipe,
// a device) cannot be opened as a playlist: a pipe with no writer would block the reading for
// good, a device may never end. The open itself does not wait, and the type is checked again on
// what was opened, so a file replaced in between is refused too. False with the reason in `why`;
// `size` is the file's size.
bool openRegular(QFile &stream, const QByteArray &fileName, QString *why, qint64 *size)
{
    struct stat st;
    if (::stat(fileName.constData(), &st) != 0) {
        const int error = errno;
        *why = openFailure("stat", fileName, error, errortext::lookupFailure(error));
        return false;
    }
    const auto refused = [&] {
        *why = notRegular(st.st_mode);
        if (!why->isEmpty())
            qCWarning(lcFiles).nospace().noquote()
                << "open: " << fileName.constData() << " refused: " << *why;
        return !why->isEmpty();
    };
    if (refused())
        return false;
    const int fd = ::open(fileName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        *why = openFailure("open", fileName, error, systemText(error));
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        *why = openFailure("fstat", fileName, error, systemText(error));
        ::close(fd);
        return false;
    }
    if (refused()) {
        ::close(fd);
        return false;
    }
    stream.setFileName(QFile::decodeName(fileName));
    if (!stream.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *why = stream.errorString();
        ::close(fd);
        return false;
    }
    *size = st.st_size;
    return true;
}

// Why a step of the save failed, logged with the call and its path as it happens; the first
// reason is the one the user is told.
struct Failure
{
    QString reason;

    bool fail(const char *call, const QByteArray &path, int error)
    {
        qCWarning(lcFiles).nospace().noquote() << "save: " << call << "(" << path.constData()
                                               << ") failed: " << errortext::systemReason(error);
        if (reason.isEmpty())
            reason = errortext::systemReason(error);
        return false;
    }
    bool fail(const char *call, const QByteArray &path) { return fail(call, path, errno); }
};

// A new file beside the one it is to replace, written straight to its descriptor so that every
// failure is seen: a short or failed write (a full disk, a file size limit), the sync, the close
// and the rename. Where the file system can, the file has no name while it is written (O_TMPFILE)
// and gets one only once complete, so a save killed half-way leaves nothing behind; elsewhere it
// is a hidden file beside the target. Until committed it is removed again when it goes.
struct NewFile
{
    int fd = -1;
    QByteArray name; // a named file's, or the unnamed file's name once linked
    bool unnamed = false;
    QByteArray target; // the file it is to replace, for the log
    Failure &failure;

    explicit NewFile(Failure &f)
        : failure(f)
    {
    }

    static QByteArray folderOf(const QByteArray &target)
    {
        const qsizetype slash = target.lastIndexOf('/');
        return slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : target.first(slash);
    }

    // A free hidden name beside `target`.
    static QByteArray hiddenName(const QByteArray &target)
    {
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray() : target.first(slash + 1);
        const QByteArray base = slash < 0 ? target : target.sliced(slash + 1);
        return folder + '.' + base + '.' +
               QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".new";
    }

    // The name to log a failure of the file under.
    const QByteArray &shown() const { return name.isEmpty() ? target : name; }

    bool create(const QByteArray &to)
    {
        target = to;
        // An unnamed file is named through /proc/self/fd; without that it could not be named.
        if (unnamedFiles && ::access("/proc/self/fd", X_OK) == 0) {
            fd = ::open(folderOf(target).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (fd >= 0) {
                unnamed = true;
                return true;
            }
            // The file systems without unnamed files say so in one of these ways; any other
            // failure (no room, no permission) is the folder's and the named file meets it too.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return failure.fail("open(O_TMPFILE)", folderOf(target));
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            name = hiddenName(target);
            fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST)
                break;
        }
        if (fd < 0) {
            failure.fail("open", name);
            name.clear();
        }
        return fd >= 0;
    }

    bool write(QByteArrayView data)
    {
        while (!data.isEmpty()) {
            const ssize_t n = ::write(fd, data.data(), size_t(data.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return failure.fail("write", shown());
            if (n == 0)
                return failure.fail("write", shown(), ENOSPC);
            data = data.sliced(n);
        }
        return true;
    }

    // Gives the complete unnamed file the name `to`; false (errno set) when it cannot.
    bool link(const QByteArray &to)
    {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) ==
               0;
    }

    bool commit(const QByteArray &target, bool replacing)
    {
        if (::fsync(fd) != 0)
            return failure.fail("fsync", shown());
        if (unnamed) {
            // A new file takes its name at once (link refuses to replace one that came meanwhile);
            // an old one is replaced by a rename from a hidden name, the only moment the new file
            // has one of its own.
            if (!replacing && link(target)) {
                unnamed = false;
                const bool closed = ::close(fd) == 0;
                fd = -1;
                if (!closed) {
                    failure.fail("close", target);
                    ::unlink(target.constData());
                    return false;
                }
                syncFolder(target);
                return true;
            }
            if (!replacing && errno != EEXIST)
                return failure.fail("linkat", target);
            for (int attempt = 0; attempt < 100; ++attempt) {
                name = hiddenName(target);
                if (link(name))
                    break;
                const int error = errno;
                name.clear();
                if (error != EEXIST)
                    return failure.fail("linkat", target, error);
            }
            if (name.isEmpty())
                return failure.fail("linkat", target, EEXIST);
            unnamed = false;
        }
        const bool closed = ::close(fd) == 0;
        fd = -1;
        if (!closed)
            return failure.fail("close", name);
        if (::rename(name.constData(), target.constData()) != 0)
            return failure.fail("rename", target);
        name.clear();
        syncFolder(target);
        return true;
    }

    // The new name reaches the disk with its folder; the old file is gone by now either way, so
    // a failure here changes nothing the caller could act on.
    static void syncFolder(const QByteArray &target)
    {
        const int dir = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }

    ~NewFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!name.isEmpty())
            ::unlink(name.constData());
    }

    static inline std::atomic<bool> unnamedFiles = true;
};

// The file `fileName` names: the one a link there points to (made absolute), else itself.
QByteArray linkedFile(const QByteArray &fileName)
{
    struct stat st;
    if (::lstat(fileName.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return fileName;
    QByteArray target(qMax<qsizetype>(st.st_size, 255) + 1, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(fileName.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return fileName;
        if (n < target.size()) {
            target.truncate(n);
            break;
        }
        target.resize(target.size() * 2); // the link changed meanwhile and grew
    }
    if (target.startsWith('/'))
        return target;
    const qsizetype slash = fileName.lastIndexOf('/');
    return slash < 0 ? target : fileName.first(slash + 1) + target;
}

// The save of `count` entries, the entry at each row given by `entryAt`, or those of `list` with
// what they carry.
bool saveEntries(const QByteArray &fileName, qsizetype count,
                 const std::function<QByteArrayView(qsizetype)> &entryAt,
                 const edit::EntryList *list, playlistwrite::Format format, QString *error)
{
    Failure failure;
    const bool saved = [&] {
        const playlistwrite::Writer writer(format, entrypath::folderOf(fileName),
                                           list ? list->playlistMeta() : edit::PlaylistMeta());
        // A link is followed: the file it points to is replaced and the link stays.
        const QByteArray native = linkedFile(fileName);
        struct stat old;
        const bool replacing = ::stat(native.constData(), &old) == 0;
        if (!replacing && errno != ENOENT)
            return failure.fail("stat", native);
        if (replacing && !S_ISREG(old.st_mode)) {
            failure.reason =
                S_ISDIR(old.st_mode)
                    ? QCoreApplication::translate("playlistfile", "it is a folder")
                    : QCoreApplication::translate("playlistfile", "it is not a regular file");
            qCWarning(lcFiles).noquote() << QStringLiteral("save: stat(%1): %2")
                                                .arg(QFile::decodeName(native), failure.reason);
            return false;
        }

        NewFile file(failure);
        if (!file.create(native))
            return false;
        // An existing file keeps its permissions; a new one gets the usual ones less the umask.
        if (replacing && ::fchmod(file.fd, old.st_mode & 07777) != 0)
            return failure.fail("fchmod", native);
        QByteArray buffer = writer.header(count);
        buffer.reserve(kChunk + 64 * 1024);
        for (qsizetype k = 0; k < count; ++k) {
            if (list)
                writer.appendEntry(buffer, k + 1, list->at(k), list->metaView(k));
            else
                writer.appendEntry(buffer, k + 1, entryAt(k));
            if (buffer.size() >= kChunk) {
                if (!file.write(buffer))
                    return false;
                buffer.truncate(0);
            }
        }
        buffer.append(writer.footer(count));
        return file.write(buffer) && file.commit(native, replacing);
    }();
    if (!saved && error)
        *error = failure.reason;
    return saved;
}

} // namespace

bool save(const QString &fileName, const QList<QByteArray> &entries, playlistwrite::Format format,
          QString *error)
{
    return saveEntries(
        QFile::encodeName(fileName), entries.size(),
        [&](qsizetype k) { return QByteArrayView(entries[k]); }, nullptr, format, error);
}

bool save(const QByteArray &fileName, const edit::EntryList &entries, playlistwrite::Format format,
          QString *error)
{
    return saveEntries(fileName, entries.size(), {}, &entries, format, error);
}

bool save(const QString &fileName, const edit::EntryList &entries, playlistwrite::Format format,
          QString *error)
{
    return save(QFile::encodeName(fileName), entries, format, error);
}

void useUnnamedNewFiles(bool on)
{
    NewFile::unnamedFiles = on;
}

namespace {

// Feeds the file to `reader`, piece by piece, and finishes it. False when the file could not be
// opened or read to its end (the reason in `report`), or when `between` stopped the reading.
bool readInto(playlistimport::Reader &reader, QFile &stream, const QByteArray &fileName,
              LoadReport *report, const std::function<bool(qint64, qint64)> &between)
{
    // An HLS manifest is one stream: the file itself.
    reader.setFileEntry(
        fileName.startsWith('/')
            ? fileName
            : QFile::encodeName(QFileInfo(QFile::decodeName(fileName)).absoluteFilePath()));
    if (stream.isOpen())
        stream.close();
    qint64 size = 0;
    if (!openRegular(stream, fileName, &report->error, &size)) {
        qCWarning(lcFiles).noquote()
            << "open" << fileName.constData() << "failed:" << report->error;
        return false;
    }
    QByteArray buffer(kReadPiece, Qt::Uninitialized);
    qint64 done = 0;
    bool read = true;
    while (!reader.stopped()) {
        const qint64 n = stream.read(buffer.data(), buffer.size());
        if (n < 0) {
            qCWarning(lcFiles).nospace().noquote()
                << "open: read(" << fileName.constData() << ") failed: " << stream.errorString();
            report->error =
                QCoreApplication::translate("playlistfile", "it could not be read to its end (%1)")
                    .arg(stream.errorString());
            read = false;
            break;
        }
        if (n == 0)
            break;
        done += n;
        reader.feed(QByteArrayView(buffer.constData(), n));
        if (between && !between(done, size)) {
            report->stopped = true;
            read = false;
            break;
        }
    }
    stream.close();
    if (!read)
        return false;
    reader.finish();
    report->isPlaylist = reader.isPlaylist();
    report->skippedLines = reader.skippedLines();
    if (!report->isPlaylist)
        qCInfo(lcImport).noquote() << fileName.constData() << "is no playlist in a known form";
    if (report->skippedLines > 0)
        qCWarning(lcImport).noquote() << fileName.constData() << ":" << report->skippedLines
                                      << "lines longer than the reader's limit were skipped";
    return true;
}

} // namespace

bool load(QFile &stream, const QString &fileName, QList<QByteArray> &entries, bool *isPlaylist,
          const std::function<void()> &between)
{
    const QByteArray native = QFile::encodeName(fileName);
    playlistimport::Reader reader(entrypath::folderOf(native));
    LoadReport report;
    const auto each = [&](qint64, qint64) {
        if (between)
            between();
        return true;
    };
    if (!readInto(reader, stream, native, &report, each))
        return false;
    entries = std::move(reader.entries());
    if (isPlaylist)
        *isPlaylist = report.isPlaylist;
    return true;
}

bool load(QFile &stream, const QString &fileName, edit::EntryList &entries, bool *isPlaylist,
          const std::function<void()> &between)
{
    LoadReport report;
    const bool read =
        load(stream, QFile::encodeName(fileName), entries, &report, [&](qint64, qint64) {
            if (between)
                between();
            return true;
        });
    if (read && isPlaylist)
        *isPlaylist = report.isPlaylist;
    return read;
}

bool load(QFile &stream, const QByteArray &fileName, edit::EntryList &entries, LoadReport *report,
          const std::function<bool(qint64, qint64)> &between)
{
    playlistimport::Reader reader(entrypath::folderOf(fileName));
    // The entries go straight into the blocks (those of PLS and [Reference] files, which are put
    // in the order of their numbers at the end, follow them). Room is taken for about what the
    // file holds, within bounds any machine can give (a big file of another kind must not fail
    // here); the room not used is never touched, and is given back at the end. A longer list
    // grows the blocks as it goes.
    // The guess counts an entry in 64 bytes of file, where most take 100 to 300, and the
    // entries' bytes as many as the file's (an M3U's names joined to its folder may take more):
    // a block that grows past kMappedBlock is copied once, with all its pages fresh at once,
    // which held the window for 100 ms. The room of the list read before (most often the same
    // file again) is kept when it holds an eighth of the guess: growing it on the guess would
    // move a block away from its pages, copy what it held and leave the next entries to fresh
    // pages, each a fault.
    struct stat st;
    const qint64 size =
        ::stat(fileName.constData(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
    const auto wanted = [](qsizetype room, qsizetype guess) {
        return room * 8 >= guess ? 0 : guess;
    };
    entries.reserve(wanted(entries.entryRoom(), qsizetype(std::min<qint64>(size / 64, 1 << 22))),
                    wanted(entries.byteRoom(), qsizetype(std::min<qint64>(size, 256 << 20))));
    reader.setSink(&entries);
    LoadReport own;
    LoadReport &out = report ? *report : own;
    out = {};
    const bool read = readInto(reader, stream, fileName, &out, between);
    if (!read) {
        entries.clear();
        return false;
    }
    // Entries of the numbered forms move into the block, their own heap blocks going one by one.
    for (QByteArray &entry : reader.entries()) {
        entries.append(entry);
        entry = QByteArray();
    }
    entries.squeeze();
    return true;
}

} // namespace playlistfile
