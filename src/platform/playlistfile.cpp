#include "playlistfile.h"

#include "core/entrylist.h"
#include "core/entrypath.h"
#include "core/playlistimport.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace playlistfile {
namespace {

constexpr qsizetype kChunk = 1 << 20;
// Reading goes in smaller pieces, so that the window's turns between them come often.
constexpr qsizetype kReadPiece = 256 << 10;

// Opens `fileName` for reading when it is a regular file. Anything else (a folder, a named pipe,
// a device) cannot be opened as a playlist: a pipe with no writer would block the reading for
// good. The open itself does not wait, and the type is checked again on what was opened, so a
// file replaced in between is refused too.
bool openRegular(QFile &stream, const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    stream.setFileName(fileName);
    if (!stream.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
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

// Feeds the file to `reader`, piece by piece, and finishes it.
bool readInto(playlistimport::Reader &reader, QFile &stream, const QString &fileName,
              const std::function<void()> &between)
{
    if (stream.isOpen())
        stream.close();
    if (!openRegular(stream, fileName))
        return false;
    QByteArray buffer(kReadPiece, Qt::Uninitialized);
    while (!reader.stopped()) {
        const qint64 n = stream.read(buffer.data(), buffer.size());
        if (n <= 0)
            break;
        reader.feed(QByteArrayView(buffer.constData(), n));
        if (between)
            between();
    }
    reader.finish();
    stream.close();
    return true;
}

} // namespace

bool load(QFile &stream, const QString &fileName, QList<QByteArray> &entries, bool *isPlaylist,
          const std::function<void()> &between)
{
    playlistimport::Reader reader(entrypath::folderOf(fileName));
    if (!readInto(reader, stream, fileName, between))
        return false;
    entries = std::move(reader.entries());
    if (isPlaylist)
        *isPlaylist = reader.isPlaylist();
    return true;
}

bool load(QFile &stream, const QString &fileName, edit::EntryList &entries, bool *isPlaylist,
          const std::function<void()> &between)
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
    const qint64 size = QFileInfo(fileName).size();
    const auto wanted = [](qsizetype room, qsizetype guess) {
        return room * 8 >= guess ? 0 : guess;
    };
    entries.reserve(wanted(entries.entryRoom(), qsizetype(std::min<qint64>(size / 64, 1 << 22))),
                    wanted(entries.byteRoom(), qsizetype(std::min<qint64>(size, 256 << 20))));
    reader.setSink(&entries);
    const bool read = readInto(reader, stream, fileName, between);
    // Entries of the numbered forms move into the block, their own heap blocks going one by one.
    for (QByteArray &entry : reader.entries()) {
        entries.append(entry);
        entry = QByteArray();
    }
    entries.squeeze();
    if (read && isPlaylist)
        *isPlaylist = reader.isPlaylist();
    return read;
}

} // namespace playlistfile
