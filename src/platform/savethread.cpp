/*
 * Runs a save on a worker thread while a nested event loop on the calling thread handles
 * everything but user input, then passes back the worker's result.
 */
#include "savethread.h"

#include "playlistfile.h"

#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <memory>

namespace playlistfile {

bool saveAside(const QByteArray &fileName, const edit::EntryList &entries,
               playlistwrite::Format format, QString *error)
{
    // The copy is two block copies; the thread reads it while the list may change.
    auto copy = std::make_shared<const edit::EntryList>(entries);
    auto saved = std::make_shared<std::atomic<bool>>(false);
    auto reason = std::make_shared<QString>();
    QThread *thread = QThread::create([copy, saved, reason, fileName, format] {
        saved->store(save(fileName, *copy, format, reason.get()));
    });
    QEventLoop loop;
    // Connected before the start: the quit is queued to this thread, so even a save that ends
    // before exec() still stops the loop.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished() comes from the still running thread, which must have ended before it is deleted.
    thread->wait();
    delete thread;
    if (!saved->load() && error)
        *error = *reason;
    return saved->load();
}

} // namespace playlistfile
