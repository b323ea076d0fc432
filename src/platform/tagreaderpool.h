#pragma once

#include "core/mediatags.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QThread>

#include <vector>

// Reads the tags and lengths of media files in helper processes of their own (the
// velloren-tagreader executable, installed beside the preview engine), away from the window's
// thread: a small pool of them, fed in batches over sockets by a worker thread. A file that
// crashes a helper, or keeps it longer than the time limit, ends only that helper: the file is
// marked unreadable, a new helper takes the rest of the batch, and the reading goes on. What is
// read is kept for the session per file (path, size, modification time), so a file is read once
// however often it is asked for. Only local files (absolute paths) are read; other entries are
// passed over.
class TTagReaderPool : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray path;
        qint64 row = 0; // the row of the entry it was asked for, given back with its result
    };
    struct Result
    {
        QByteArray path;
        qint64 row = 0;
        mediatags::FileTags tags;
    };

    // The files handed to a helper at once.
    static constexpr int kBatch = 64;

    // `helpers`: how many reader processes at most (0: as many as suits the machine).
    explicit TTagReaderPool(QObject *parent = nullptr, int helpers = 0);
    ~TTagReaderPool() override;

    // Asks for the files of `requests`, after those asked for before (but see prioritize).
    void read(std::vector<Request> requests);
    // The waiting files of rows first..last are read before the others.
    void prioritize(qint64 first, qint64 last);
    // Forgets the files not yet handed to a helper; those being read still come back.
    void cancel();
    // Requests asked for whose result (or passing over) has not come back yet.
    qsizetype outstanding() const { return m_outstanding; }
    bool busy() const { return m_outstanding > 0; }
    // What this session read of the file at `path` as it is now; false when it was not read (or
    // has changed since). It looks at the file on the calling thread: the window asks describe().
    bool cached(const QByteArray &path, mediatags::FileTags *tags) const;
    // Looks at the file at `path` on the pool's thread: fileDescribed tells its size and what
    // this session read of it.
    void describe(const QByteArray &path);
    int helperLimit() const { return m_helpers; }

    // For tests and benches: the helpers' process ids, the time limit per file, the cache's size.
    QList<qint64> helperPids() const;
    void setFileTimeLimit(int ms);
    struct CacheFigures
    {
        qsizetype files = 0;
        qsizetype memoryBytes = 0;
        qsizetype textBytes = 0;
    };
    CacheFigures cacheFigures() const;
    // The helper executable, found beside the program, in its installed library folder or (for
    // programs in the build tree) where the build made it; empty when there is none.
    static QString helperPath();

signals:
    // Results, in batches: each file's tags with the path and row it was asked for.
    void tagsRead(const QList<TTagReaderPool::Result> &results);
    // Every request has come back.
    void idle();
    // The file at `path` (describe): its size, -1 when it is no file; `known` when this session
    // read it as it is now, with what was read in `tags`.
    void fileDescribed(const QByteArray &path, qint64 size, bool known,
                       const mediatags::FileTags &tags);

private:
    class Worker;
    void deliver(const QList<Result> &results, qsizetype passedOver);

    int m_helpers = 1;
    QThread m_thread;
    Worker *m_worker = nullptr;
    qsizetype m_outstanding = 0;
};

Q_DECLARE_METATYPE(TTagReaderPool::Result)
