#include "savethread.h"

#include "playlistfile.h"

#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <memory>

namespace playlistfile {

bool saveAside(const QString &fileName, const edit::EntryList &entries,
               playlistwrite::Format format)
{
    // The copy is two block copies; the thread reads it while the list may change.
    auto copy = std::make_shared<const edit::EntryList>(entries);
    auto saved = std::make_shared<std::atomic<bool>>(false);
    QThread *thread = QThread::create([copy, saved, fileName, format] {
        QList<QByteArray> views;
        views.reserve(copy->size());
        for (qsizetype i = 0; i < copy->size(); ++i) {
            const QByteArrayView entry = copy->at(i);
            views.append(QByteArray::fromRawData(entry.data(), entry.size()));
        }
        saved->store(save(fileName, views, format));
    });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    delete thread;
    return saved->load();
}

} // namespace playlistfile
