#include "playlistfile.h"

#include "core/asx.h"

#include <QFile>
#include <QSaveFile>

namespace playlistfile {
namespace {

constexpr qsizetype kChunk = 1 << 20;

} // namespace

bool save(const QString &fileName, const QList<QByteArray> &entries)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer = asx::header();
    buffer.reserve(kChunk + 64 * 1024);
    auto flush = [&] {
        const bool ok = file.write(buffer) == buffer.size();
        buffer.truncate(0);
        return ok;
    };
    for (qsizetype k = 0; k < entries.size(); ++k) {
        asx::appendEntry(buffer, k + 1, entries[k]);
        if (buffer.size() >= kChunk && !flush()) {
            file.cancelWriting();
            return false;
        }
    }
    buffer.append(asx::footer());
    if (!flush()) {
        file.cancelWriting();
        return false;
    }
    // Flushes, syncs, closes and renames over the old file; on failure the new file goes.
    return file.commit();
}

bool load(QFile &stream, const QString &fileName, QList<QByteArray> &entries)
{
    if (stream.isOpen())
        stream.close();
    stream.setFileName(fileName);
    if (!stream.open(QIODevice::ReadOnly))
        return false;
    asx::Scanner scanner;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    while (!scanner.stopped()) {
        const qint64 n = stream.read(buffer.data(), buffer.size());
        if (n <= 0)
            break;
        scanner.feed(QByteArrayView(buffer.constData(), n));
    }
    scanner.finish();
    stream.close();
    entries = std::move(scanner.entries());
    return true;
}

} // namespace playlistfile
