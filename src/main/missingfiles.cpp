#include "velloren.h"

#include "core/cleanup.h"
#include "core/entrylist.h"
#include "core/entrypath.h"
#include "widgets/entrydelegate.h"
#include "widgets/listbox.h"

#include <QEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// The check of missing files, away from the window: one worker thread at a time. Entries that
// come into the list are checked on their own, so an edit costs what it adds; the whole list is
// checked again when the window is activated (the files may have gone meanwhile) and when the
// list is replaced. Jobs run in the order they were asked for, so a later answer about an entry
// wins. What is kept is the hash of each missing entry, in one ascending array (8 bytes each):
// nothing at all while every file is there.
class MissingCheck : public QObject
{
public:
    MissingCheck(TfrmVelloren *form)
        : QObject(form)
        , m_form(form)
    {
        form->installEventFilter(this);
        QAbstractItemModel *model = form->lstFiles->model();
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { requestRows(first, last); });
        connect(model, &QAbstractItemModel::modelReset, this, &MissingCheck::request);
        // Entries given other paths in place: the paths they had may be the last missing ones,
        // so the whole list is looked at again.
        if (auto *list = qobject_cast<TByteListModel *>(model))
            connect(list, &TByteListModel::rowsReplaced, this, &MissingCheck::request);
        // A list that changes while it is being copied is copied again from its start: rows
        // that came, went or moved would be missed otherwise.
        connect(model, &QAbstractItemModel::rowsInserted, this, &MissingCheck::restartCopy);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &MissingCheck::restartCopy);
        // (Facts found in the files change no row's location.)
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                    if (!roles.contains(TByteListModel::kFoundRole))
                        restartCopy();
                });
        m_settle.setSingleShot(true);
        m_settle.setInterval(150);
        connect(&m_settle, &QTimer::timeout, this, &MissingCheck::start);
        m_slice.setInterval(0);
        connect(&m_slice, &QTimer::timeout, this, &MissingCheck::copySlice);
    }
    ~MissingCheck() override
    {
        if (m_thread) {
            m_stop->store(true);
            m_thread->wait();
            delete m_thread;
        }
    }

    bool missing(QByteArrayView entry) const
    {
        return std::binary_search(m_missing->begin(), m_missing->end(), key(entry));
    }
    bool anyMissing() const { return !m_missing->empty(); }
    bool busy() const { return m_thread || m_whole || copying() || !m_rows.isEmpty(); }
    bool copying() const { return m_copied >= 0; }

    // Every entry, as the list stands when the worker is free. The look waits until the list has
    // been still for a moment, so that a playlist just opened is painted first and a run of
    // changes takes one snapshot.
    void request()
    {
        m_whole = true;
        m_rows = edit::EntryList();
        stopCopy();
        m_settle.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_form && event->type() == QEvent::WindowActivate)
            request();
        return false;
    }

private:
    using Keys = std::vector<size_t>;
    static size_t key(QByteArrayView entry) { return qHash(entry, size_t(0)); }

    void requestRows(int first, int last)
    {
        if (m_whole) {
            m_settle.start(); // the whole list is to be checked anyway, once it is still
            return;
        }
        const edit::EntryList &entries = m_form->lstFiles->Entries();
        if (m_rows.size() + (last - first + 1) > entries.size() / 2) {
            request(); // most of the list: one snapshot is cheaper
            return;
        }
        for (int row = first; row <= last; ++row)
            m_rows.append(entries.at(row));
        start();
    }

    void start()
    {
        if (m_thread || copying() || (!m_whole && m_rows.isEmpty()) || m_settle.isActive())
            return;
        if (m_whole) {
            // The whole list is copied for the worker a slice per turn of the event loop: a copy
            // of a million entries at once, into fresh memory, held the window for 13 to 180 ms.
            m_whole = false;
            const edit::EntryList &entries = m_form->lstFiles->Entries();
            m_snapshot = edit::EntryList();
            m_snapshot.reserve(entries.size(), entries.liveBytes());
            m_copied = 0;
            copySlice();
            if (copying())
                m_slice.start();
            return;
        }
        launch(std::make_shared<const edit::EntryList>(std::move(m_rows)), false);
        m_rows = edit::EntryList();
    }

    void copySlice()
    {
        constexpr qsizetype kSlice = 32768; // about 2 MB of entries
        const edit::EntryList &entries = m_form->lstFiles->Entries();
        const qsizetype count = std::clamp<qsizetype>(entries.size() - m_copied, 0, kSlice);
        // The locations alone: what the entries carry beside them (an XSPF's kept text, 170
        // bytes an entry) is not looked at.
        for (qsizetype i = m_copied; i < m_copied + count; ++i)
            m_snapshot.append(entries.at(i));
        m_copied += count;
        if (m_copied < entries.size())
            return;
        m_slice.stop();
        m_copied = -1;
        launch(std::make_shared<const edit::EntryList>(std::move(m_snapshot)), true);
        m_snapshot = edit::EntryList();
    }

    void restartCopy()
    {
        if (!copying())
            return;
        m_snapshot.clearKeepingRoom();
        m_copied = 0;
    }

    void stopCopy()
    {
        m_slice.stop();
        m_copied = -1;
        m_snapshot = edit::EntryList();
    }

    void launch(std::shared_ptr<const edit::EntryList> entries, bool whole)
    {
        // A look at the whole list makes the new set of missing entries beside the window, and
        // tells whether it differs from the one kept (read only, as the window reads it, while the
        // worker runs). A look at a few entries gives what it found about each, and the set is
        // changed in place: a copy of it would cost as much as the whole list.
        auto gone = std::make_shared<std::vector<bool>>();
        auto found = std::make_shared<Keys>();
        auto differs = std::make_shared<bool>(false);
        m_stop = std::make_shared<std::atomic<bool>>(false);
        m_thread = QThread::create(
            [entries, gone, found, differs, whole, kept = m_missing, stop = m_stop] {
                gone->resize(size_t(entries->size()));
                QByteArray entry; // one buffer, ended by a zero byte, for every entry in turn
                qsizetype missing = 0;
                for (qsizetype i = 0; i < entries->size(); ++i) {
                    if (stop->load())
                        return;
                    entry.truncate(0);
                    entry.append(entries->at(i));
                    (*gone)[size_t(i)] = !entrypath::isUrl(entry) && !cleanup::fileExists(entry);
                    missing += (*gone)[size_t(i)];
                }
                if (!whole)
                    return;
                found->reserve(size_t(missing));
                for (qsizetype i = 0; i < entries->size(); ++i)
                    if ((*gone)[size_t(i)])
                        found->push_back(key(entries->at(i)));
                std::sort(found->begin(), found->end());
                found->erase(std::unique(found->begin(), found->end()), found->end());
                *differs = *found != *kept;
            });
        connect(m_thread, &QThread::finished, this, [this, entries, gone, found, differs, whole] {
            delete m_thread;
            m_thread = nullptr;
            bool changed = false;
            if (whole) {
                if (*differs)
                    m_missing = std::move(found);
                changed = *differs;
            } else {
                changed = takeRows(*entries, *gone);
            }
            if (changed)
                m_form->lstFiles->viewport()->update();
            start();
        });
        m_thread->start(QThread::LowPriority);
    }

    // Gives the set what a look at a few entries found of each (`gone`: missing); true when it
    // changed. The set is made anew only then: it may be shared with a look under way.
    bool takeRows(const edit::EntryList &entries, const std::vector<bool> &gone)
    {
        Keys add;
        Keys drop;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const size_t k = key(entries.at(i));
            const bool known = std::binary_search(m_missing->begin(), m_missing->end(), k);
            if (gone[size_t(i)] && !known)
                add.push_back(k);
            else if (!gone[size_t(i)] && known)
                drop.push_back(k);
        }
        if (add.empty() && drop.empty())
            return false;
        std::sort(add.begin(), add.end());
        add.erase(std::unique(add.begin(), add.end()), add.end());
        std::sort(drop.begin(), drop.end());
        drop.erase(std::unique(drop.begin(), drop.end()), drop.end());
        Keys kept;
        kept.reserve(m_missing->size() - drop.size());
        std::set_difference(m_missing->begin(), m_missing->end(), drop.begin(), drop.end(),
                            std::back_inserter(kept));
        auto now = std::make_shared<Keys>();
        now->reserve(kept.size() + add.size());
        std::merge(kept.begin(), kept.end(), add.begin(), add.end(), std::back_inserter(*now));
        m_missing = std::move(now);
        return true;
    }

    TfrmVelloren *m_form;
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stop;
    bool m_whole = false;       // the whole list waits to be checked
    edit::EntryList m_rows;     // entries added since the last job started, waiting
    edit::EntryList m_snapshot; // the whole list, being copied for the worker
    qsizetype m_copied = -1;    // how much of it is copied; -1 while none is being copied
    QTimer m_slice;             // runs while the copy goes on
    std::shared_ptr<const Keys> m_missing = std::make_shared<const Keys>();
    QTimer m_settle; // runs while a look at the whole list waits for the list to be still
};

// Draws the entries whose files are gone in grey; sizes stay those of the list's own delegate.
class MissingGreyDelegate : public TEntryDelegate
{
public:
    MissingGreyDelegate(TfrmVelloren *form, QAbstractItemDelegate *sizes)
        : TEntryDelegate(form->lstFiles)
        , m_form(form)
        , m_sizes(sizes)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_sizes ? m_sizes->sizeHint(option, index)
                       : QStyledItemDelegate::sizeHint(option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_form->EntryMissing(index.row()))
            for (auto role : {QPalette::Text, QPalette::HighlightedText})
                option->palette.setColor(role, QColor(0xC0, 0xC0, 0xC0));
    }

private:
    TfrmVelloren *m_form;
    QPointer<QAbstractItemDelegate> m_sizes;
};

} // namespace

void TfrmVelloren::SetUpMissingFiles()
{
    m_missing = new MissingCheck(this);
    lstFiles->setItemDelegate(new MissingGreyDelegate(this, lstFiles->itemDelegate()));
}

void TfrmVelloren::CheckMissingFiles()
{
    static_cast<MissingCheck *>(m_missing)->request();
}

bool TfrmVelloren::EntryMissing(int Index) const
{
    return Index >= 0 && Index < lstFiles->Count() &&
           static_cast<const MissingCheck *>(m_missing)->missing(lstFiles->Entries().at(Index));
}

bool TfrmVelloren::AnyEntryMissing() const
{
    return static_cast<const MissingCheck *>(m_missing)->anyMissing();
}

bool TfrmVelloren::MissingCheckBusy() const
{
    return static_cast<const MissingCheck *>(m_missing)->busy();
}

bool TfrmVelloren::MissingCheckCopying() const
{
    return static_cast<const MissingCheck *>(m_missing)->copying();
}
