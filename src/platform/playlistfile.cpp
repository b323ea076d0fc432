#include "playlistfile.h"

#include "core/entrypath.h"
#include "core/playlistimport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

} // namespace

bool save(const QString &fileName, const QList<QByteArray> &entries, playlistwrite::Format format)
{
    const playlistwrite::Writer writer(format, entrypath::folderOf(fileName));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer = writer.header();
    buffer.reserve(kChunk + 64 * 1024);
    auto flush = [&] {
        const bool ok = file.write(buffer) == buffer.size();
        buffer.truncate(0);
        return ok;
    };
    for (qsizetype k = 0; k < entries.size(); ++k) {
        writer.appendEntry(buffer, k + 1, entries[k]);
        if (buffer.size() >= kChunk && !flush()) {
            file.cancelWriting();
            return false;
        }
    }
    buffer.append(writer.footer());
    if (!flush()) {
        file.cancelWriting();
        return false;
    }
    // Flushes, syncs, closes and renames over the old file; on failure the new file goes.
    return file.commit();
}

bool load(QFile &stream, const QString &fileName, QList<QByteArray> &entries, bool *isPlaylist,
          const std::function<void()> &between)
{
    if (stream.isOpen())
        stream.close();
    if (!openRegular(stream, fileName))
        return false;
    playlistimport::Reader reader(entrypath::folderOf(fileName));
    // No playlist line is shorter than a few bytes; the room not used is never touched.
    reader.reserve(qsizetype(std::min<qint64>(stream.size() / 32, 1 << 26)));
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
    entries = std::move(reader.entries());
    if (isPlaylist)
        *isPlaylist = reader.isPlaylist();
    return true;
}

} // namespace playlistfile
