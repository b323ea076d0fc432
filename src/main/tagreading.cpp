#include "velloren.h"

#include "core/entrylist.h"
#include "core/entrypath.h"
#include "core/mediatags.h"
#include "platform/tagreaderpool.h"
#include "widgets/listbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

namespace {

// The entries asked for in one turn of the event loop: a list of a million is handed over in
// slices, so the window never waits for it.
constexpr qsizetype kSlice = 4096;
// The results given to their rows in one turn of the event loop; the others wait for the next.
constexpr qsizetype kFillSlice = 128;
// The room kept per entry asked for, for what its file tells (a record of a title, an artist,
// an album and a length, with the location copied beside it).
constexpr qsizetype kFactsRoom = 64;

// The local file an entry names: its path, or the path of a file:// URL (a local file written
// as a URI); empty for other URLs and paths of other systems.
QByteArray localFile(QByteArrayView entry)
{
    if (entry.startsWith('/'))
        return entry.toByteArray();
    return entrypath::pathOfFileUrl(entry);
}

// Whether `entry` names the local file `path`.
bool namesFile(QByteArrayView entry, QByteArrayView path)
{
    if (entry.startsWith('/'))
        return entry == path;
    return (entry.startsWith('f') || entry.startsWith('F')) &&
           entrypath::pathOfFileUrl(entry) == path;
}

// Reads the tags and lengths of the playlist's local files in the reader processes and fills in
// what the playlist did not say. Entries that come in are asked for on their own; when the list
// is replaced, or rows move or go while files are still waiting, what waits is dropped and the
// whole list asked for again (files already read come back at once from the session's cache).
// Rows on screen go first. Each result is given to its row if that row still holds the file
// (an edit may have moved it: the file comes back again for its new row). A list cleared once
// all its files were read, and brought back whole (the Clear undone), already carries what they
// told: it is not asked for again.
class TagReading : public QObject
{
public:
    explicit TagReading(TfrmVelloren *form)
        : QObject(form)
        , m_form(form)
        , m_pool(new TTagReaderPool(this))
    {
        QAbstractItemModel *model = form->lstFiles->model();
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { rowsCame(first, last); });
        connect(model, &QAbstractItemModel::modelReset, this, &TagReading::askForAll);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { rowsGoing(first, last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TagReading::rowsMoved);
        connect(model, &QAbstractItemModel::rowsMoved, this, &TagReading::rowsMoved);
        connect(model, &QAbstractItemModel::layoutChanged, this, &TagReading::rowsMoved);
        // A reorder is told as a change of the rows' bytes; what was found is not.
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                    if (!roles.contains(TByteListModel::kFoundRole))
                        rowsMoved();
                });
        connect(form->lstFiles->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &TagReading::putVisibleFirst);
        connect(m_pool, &TTagReaderPool::tagsRead, this, &TagReading::arrived);
        connect(m_pool, &TTagReaderPool::fileDescribed, this, &TagReading::described);
        connect(m_pool, &TTagReaderPool::idle, this, &TagReading::giveBackRoom);
        m_slice.setObjectName(QStringLiteral("asking"));
        m_fill.setObjectName(QStringLiteral("filling"));
        m_slice.setInterval(0);
        connect(&m_slice, &QTimer::timeout, this, &TagReading::askSlice);
        m_fill.setInterval(0);
        connect(&m_fill, &QTimer::timeout, this, &TagReading::fillSlice);
    }

    TTagReaderPool *pool() const { return m_pool; }

    // What the last look at a file found, for a tooltip.
    struct Looked
    {
        QByteArray path;
        qint64 size = -1;
        QString format;
    };
    void lookAt(int row)
    {
        const QByteArray file = localFile(m_form->lstFiles->Entries().at(row));
        if (file.isEmpty())
            return;
        m_lookingAt = {file, row};
        m_pool->describe(file);
    }
    // What was found of `path`, when it was the file looked at last.
    const Looked *looked(const QByteArray &path) const
    {
        return !path.isEmpty() && m_looked.path == path ? &m_looked : nullptr;
    }
    bool busy() const
    {
        return m_pool->busy() || m_slice.isActive() || m_arrivedAt < m_arrived.size();
    }

private:
    qsizetype count() const { return m_form->lstFiles->Count(); }

    std::pair<qint64, qint64> visibleRows() const
    {
        const int top = qMax(0, m_form->lstFiles->TopIndex());
        const int rows = m_form->lstFiles->viewport()->height() / TListBox::kItemHeight + 1;
        return {top, qMin<qint64>(top + rows, count()) - 1};
    }

    void ask(qsizetype first, qsizetype last)
    {
        const edit::EntryList &entries = m_form->lstFiles->Entries();
        std::vector<TTagReaderPool::Request> requests;
        requests.reserve(size_t(qMax<qsizetype>(0, last - first + 1)));
        for (qsizetype row = first; row <= last; ++row) {
            const QByteArrayView entry = entries.at(row);
            // Only local files are read; URL entries keep what their playlist said.
            if (entry.startsWith('/'))
                requests.push_back({entry.toByteArray(), row});
            else if (QByteArray file = localFile(entry); !file.isEmpty())
                requests.push_back({std::move(file), row});
        }
        m_pool->read(std::move(requests));
    }

    // The identity of a whole list: its block and its length. A Clear and its undo move the list
    // without a copy, so the same list comes back with the same block.
    struct Whole
    {
        const char *firstEntry = nullptr;
        const char *lastEntry = nullptr;
        qsizetype count = 0;
        qsizetype heldBytes = 0;
        bool operator==(const Whole &) const = default;
    };
    Whole whole() const
    {
        const edit::EntryList &entries = m_form->lstFiles->Entries();
        if (entries.isEmpty())
            return {};
        return {entries.at(0).data(), entries.at(entries.size() - 1).data(), entries.size(),
                entries.heldBytes()};
    }

    void rowsGoing(int first, int last)
    {
        // Every row goes (a Clear): kept in mind when all of them were read.
        if (first == 0 && last == count() - 1)
            m_readWhole = busy() ? Whole() : whole();
    }

    void rowsCame(int first, int last)
    {
        // The list that went comes back whole, read: nothing to ask for.
        if (first == 0 && last == count() - 1 && m_readWhole.count > 0 && whole() == m_readWhole)
            return;
        if (busy())
            askForAll(); // the rows waiting to be read may have moved
        else
            plan(first, last);
    }

    // Rows moved or went: what still waits has rows that no longer hold it.
    void rowsMoved()
    {
        if (busy())
            askForAll();
    }

    void askForAll()
    {
        m_readWhole = Whole();
        m_pool->cancel();
        m_slice.stop();
        if (count() > 0)
            plan(0, count() - 1);
    }

    // Asks for rows first..last: those on screen at once, the others a slice per turn.
    void plan(qsizetype first, qsizetype last)
    {
        m_reserved = false;
        const auto [top, bottom] = visibleRows();
        m_skipFrom = qMax<qsizetype>(first, top);
        m_skipTo = qMin<qsizetype>(last, bottom);
        if (m_skipFrom <= m_skipTo)
            ask(m_skipFrom, m_skipTo);
        m_next = first;
        m_end = last + 1;
        askSlice();
        if (m_next < m_end)
            m_slice.start();
    }

    // The next slice of the rows to ask for, leaving out the rows on screen (asked for first).
    void askSlice()
    {
        const qsizetype end = qMin(m_end, m_next + kSlice);
        if (m_next < m_skipFrom)
            ask(m_next, qMin(end, m_skipFrom) - 1);
        if (end > m_skipTo + 1)
            ask(qMax(m_next, m_skipTo + 1), end - 1);
        m_next = end;
        if (m_next >= m_end)
            m_slice.stop();
    }

    void putVisibleFirst()
    {
        if (!busy())
            return;
        const auto [top, bottom] = visibleRows();
        if (top <= bottom)
            m_pool->prioritize(top, bottom);
    }

    void described(const QByteArray &path, qint64 size, bool known, const mediatags::FileTags &tags)
    {
        m_looked = {path, size,
                    known && tags.state == mediatags::FileTags::State::Read ? tags.format
                                                                            : QString()};
        const auto [file, row] = m_lookingAt;
        if (file == path && row < count() && namesFile(m_form->lstFiles->Entries().at(row), path))
            emit m_form->EntryFileLooked(int(row));
    }

    // Results wait in arrival order and are given to their rows a slice per turn of the event
    // loop, so a burst of them never holds the window. Those of files missing or unreadable
    // tell nothing to fill in and do not wait: a list of a million missing files kept a million
    // of them (250 bytes each) at once.
    void arrived(const QList<TTagReaderPool::Result> &results)
    {
        for (const TTagReaderPool::Result &result : results)
            if (result.tags.state == mediatags::FileTags::State::Read)
                m_arrived.append(result);
        if (m_arrivedAt < m_arrived.size() && !m_fill.isActive())
            m_fill.start();
    }

    void fillSlice()
    {
        const edit::EntryList &entries = m_form->lstFiles->Entries();
        const qsizetype end = qMin(m_arrived.size(), m_arrivedAt + kFillSlice);
        std::vector<std::pair<qsizetype, edit::EntryMeta>> found;
        found.reserve(size_t(end - m_arrivedAt));
        for (; m_arrivedAt < end; ++m_arrivedAt) {
            const TTagReaderPool::Result &result = m_arrived[m_arrivedAt];
            if (result.row < 0 || result.row >= entries.size() ||
                !namesFile(entries.at(result.row), result.path))
                continue;
            edit::EntryMeta meta = mediatags::foundMeta(result.tags);
            if (meta.known != 0)
                found.emplace_back(result.row, std::move(meta));
        }
        if (m_arrivedAt == m_arrived.size()) {
            m_arrived = {}; // its room too: it held as many as came at once
            m_arrivedAt = 0;
            m_fill.stop();
        }
        const auto atEnd = qScopeGuard([this] { giveBackRoom(); });
        if (found.empty())
            return;
        const qsizetype perEntry =
            kFactsRoom + entries.liveBytes() / qMax<qsizetype>(1, entries.size());
        if (!m_reserved) {
            // The list's block grows once, for the facts of every file still to come, rather
            // than on the way (each time a copy of it); what is left is given back at the end.
            m_reserved = true;
            // Those still to be asked for count too: the list is asked for a slice at a time.
            const qsizetype coming = m_pool->outstanding() + m_arrived.size() - m_arrivedAt +
                                     qsizetype(found.size()) + qMax<qsizetype>(0, m_end - m_next);
            m_form->lstFiles->ReserveFacts(coming * perEntry);
        } else if (entries.byteRoom() < qsizetype(found.size()) * perEntry) {
            // The block was rewritten meanwhile (its removed bytes outweighed the live ones)
            // and holds no room: it grows once for the rest, not on the way.
            m_form->lstFiles->ReserveFacts(
                (m_pool->outstanding() + m_arrived.size() - m_arrivedAt + qsizetype(found.size())) *
                perEntry);
        }
        for (const auto &[first, last] : m_form->lstFiles->FillIn(found))
            emit m_form->EntriesRead(int(first), int(last));
    }

    void giveBackRoom()
    {
        if (m_reserved && !busy()) {
            m_reserved = false;
            m_form->lstFiles->SqueezeFacts();
        }
    }

    TfrmVelloren *m_form;
    TTagReaderPool *m_pool;
    QTimer m_slice;
    qsizetype m_next = 0;
    qsizetype m_end = 0;
    qsizetype m_skipFrom = 0;
    qsizetype m_skipTo = -1;
    QTimer m_fill;
    QList<TTagReaderPool::Result> m_arrived;
    qsizetype m_arrivedAt = 0;
    bool m_reserved = false; // room was kept for the facts still to come
    Whole m_readWhole;       // the last list cleared once all its files were read
    std::pair<QByteArray, qsizetype> m_lookingAt; // the file looked at last, and its row
    Looked m_looked;
};

} // namespace

void TfrmVelloren::SetUpTagReading()
{
    m_tagReading = new TagReading(this);
}

bool TfrmVelloren::TagReadingBusy() const
{
    return static_cast<const TagReading *>(m_tagReading)->busy();
}

TTagReaderPool *TfrmVelloren::TagReader() const
{
    return static_cast<const TagReading *>(m_tagReading)->pool();
}

bool TfrmVelloren::EntryFileTags(int Index, mediatags::FileTags *Tags) const
{
    if (Index < 0 || Index >= lstFiles->Count())
        return false;
    const QByteArray file = localFile(lstFiles->Entries().at(Index));
    return !file.isEmpty() && TagReader()->cached(file, Tags);
}

void TfrmVelloren::LookAtEntryFile(int Index)
{
    if (Index >= 0 && Index < lstFiles->Count())
        static_cast<TagReading *>(m_tagReading)->lookAt(Index);
}

bool TfrmVelloren::EntryLookedFile(int Index, qint64 *Size, QString *Format) const
{
    if (Index < 0 || Index >= lstFiles->Count())
        return false;
    const auto *looked = static_cast<const TagReading *>(m_tagReading)
                             ->looked(localFile(lstFiles->Entries().at(Index)));
    if (!looked)
        return false;
    *Size = looked->size;
    *Format = looked->format;
    return true;
}

bool TfrmVelloren::FinishTagReading()
{
    if (!TagReadingBusy())
        return true;
    // What waits goes on, the rows on screen no longer first: every entry is written.
    QProgressDialog progress(tr("Reading the lengths and titles of the media files"),
                             QCoreApplication::translate("QObject", "Cancel"), 0, 0, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    bool cancelled = false;
    connect(&progress, &QProgressDialog::canceled, &progress, [&cancelled] { cancelled = true; });
    QElapsedTimer since;
    since.start();
    QTimer tick; // wakes the wait below at least this often
    tick.start(100);
    while (TagReadingBusy() && !cancelled) {
        if (since.elapsed() >= 1000 && !progress.isVisible())
            progress.show();
        // Until the progress window shows, input waits; then only that (modal) window takes it.
        QCoreApplication::processEvents(progress.isVisible()
                                            ? QEventLoop::WaitForMoreEvents
                                            : QEventLoop::WaitForMoreEvents |
                                                  QEventLoop::ExcludeUserInputEvents);
    }
    progress.reset();
    return !cancelled;
}
