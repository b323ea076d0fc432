#include "playlistfile.h"

#include "core/entrylist.h"
#include "core/entrypath.h"
#include "core/playlistimport.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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
    QString text = QString::fromLocal8Bit(std::strerror(error));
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
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a file");
    return QStringLiteral("it is not a regular file");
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
        *why = errno == ENOENT ? QStringLiteral("there is no such file") : systemText(errno);
        return false;
    }
    if (*why = notRegular(st.st_mode); !why->isEmpty())
        return false;
    const int fd = ::open(fileName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = systemText(errno);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        *why = systemText(errno);
        ::close(fd);
        return false;
    }
    if (*why = notRegular(st.st_mode); !why->isEmpty()) {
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

// A new file beside the one it is to replace, written straight to its descriptor so that every
// failure is seen: a short or failed write (a full disk, a file size limit), the sync, the close
// and the rename. Until committed it is removed again when it goes.
struct NewFile
{
    int fd = -1;
    QByteArray name;

    bool create(const QByteArray &target)
    {
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray() : target.first(slash + 1);
        const QByteArray base = slash < 0 ? target : target.sliced(slash + 1);
        for (int attempt = 0; attempt < 100; ++attempt) {
            name = folder + '.' + base + '.' +
                   QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".new";
            fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST)
                break;
        }
        if (fd < 0)
            name.clear();
        return fd >= 0;
    }

    bool write(QByteArrayView data)
    {
        while (!data.isEmpty()) {
            const ssize_t n = ::write(fd, data.data(), size_t(data.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data = data.sliced(n);
        }
        return true;
    }

    bool commit(const QByteArray &target)
    {
        const bool written = ::fsync(fd) == 0;
        const bool closed = ::close(fd) == 0;
        fd = -1;
        if (!written || !closed || ::rename(name.constData(), target.constData()) != 0)
            return false;
        name.clear();
        // The rename itself reaches the disk with its folder; the old file is gone by now either
        // way, so a failure here changes nothing the caller could act on.
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder =
            slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : target.first(slash);
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }

    ~NewFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!name.isEmpty())
            ::unlink(name.constData());
    }
};

// The save of `count` entries, the entry at each row given by `entryAt`.
bool saveEntries(const QString &fileName, qsizetype count,
                 const std::function<QByteArrayView(qsizetype)> &entryAt,
                 playlistwrite::Format format)
{
    const playlistwrite::Writer writer(format, entrypath::folderOf(fileName));
    // A link is followed: the file it points to is replaced and the link stays.
    const QFileInfo info(fileName);
    const QString target = info.isSymLink() ? info.symLinkTarget() : fileName;
    const QByteArray native = QFile::encodeName(target);
    struct stat old;
    const bool replacing = ::stat(native.constData(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        return false;

    NewFile file;
    if (!file.create(native))
        return false;
    // An existing file keeps its permissions; a new one gets the usual ones less the umask.
    if (replacing && ::fchmod(file.fd, old.st_mode & 07777) != 0)
        return false;
    QByteArray buffer = writer.header();
    buffer.reserve(kChunk + 64 * 1024);
    for (qsizetype k = 0; k < count; ++k) {
        writer.appendEntry(buffer, k + 1, entryAt(k));
        if (buffer.size() >= kChunk) {
            if (!file.write(buffer))
                return false;
            buffer.truncate(0);
        }
    }
    buffer.append(writer.footer());
    return file.write(buffer) && file.commit(native);
}

} // namespace

bool save(const QString &fileName, const QList<QByteArray> &entries, playlistwrite::Format format)
{
    return saveEntries(
        fileName, entries.size(), [&](qsizetype k) { return QByteArrayView(entries[k]); }, format);
}

bool save(const QString &fileName, const edit::EntryList &entries, playlistwrite::Format format)
{
    return saveEntries(
        fileName, entries.size(), [&](qsizetype k) { return entries.at(k); }, format);
}

namespace {

// Feeds the file to `reader`, piece by piece, and finishes it. False when the file could not be
// opened or read to its end (the reason in `report`), or when `between` stopped the reading.
bool readInto(playlistimport::Reader &reader, QFile &stream, const QByteArray &fileName,
              LoadReport *report, const std::function<bool(qint64, qint64)> &between)
{
    if (stream.isOpen())
        stream.close();
    qint64 size = 0;
    if (!openRegular(stream, fileName, &report->error, &size))
        return false;
    QByteArray buffer(kReadPiece, Qt::Uninitialized);
    qint64 done = 0;
    bool read = true;
    while (!reader.stopped()) {
        const qint64 n = stream.read(buffer.data(), buffer.size());
        if (n < 0) {
            report->error =
                QStringLiteral("it could not be read to its end (%1)").arg(stream.errorString());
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
