#include "awayfromwindow.h"
#include "velloren.h"

#include "core/cleanup.h"
#include "core/edit.h"
#include "core/entrylist.h"
#include "core/entrypath.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QSet>
#include <QShortcut>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>

namespace {

// The check of missing files, away from the window: one worker thread at a time. Entries that
// come into the list are checked on their own, so an edit costs what it adds; the whole list is
// checked again when the window is activated (the files may have gone meanwhile) and when the
// list is replaced. Jobs run in the order they were asked for, so a later answer about an entry
// wins. What is kept is the hash of each missing entry: nothing at all while every file is there.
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
        // A list that changes while it is being copied is copied again from its start: rows
        // that came, went or moved would be missed otherwise.
        connect(model, &QAbstractItemModel::rowsInserted, this, &MissingCheck::restartCopy);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &MissingCheck::restartCopy);
        connect(model, &QAbstractItemModel::dataChanged, this, &MissingCheck::restartCopy);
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

    bool missing(QByteArrayView entry) const { return m_missing.contains(key(entry)); }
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
        const qsizetype count = std::min(kSlice, entries.size() - m_copied);
        m_snapshot.insert(m_snapshot.size(), entries, m_copied, count);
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
        auto found = std::make_shared<QSet<size_t>>();
        auto differs = std::make_shared<bool>(false);
        m_stop = std::make_shared<std::atomic<bool>>(false);
        m_thread = QThread::create(
            [entries, gone, found, differs, whole, kept = m_missing, stop = m_stop] {
                gone->resize(size_t(entries->size()));
                QByteArray entry; // one buffer, ended by a zero byte, for every entry in turn
                for (qsizetype i = 0; i < entries->size(); ++i) {
                    if (stop->load())
                        return;
                    entry.truncate(0);
                    entry.append(entries->at(i));
                    (*gone)[size_t(i)] = !entrypath::isUrl(entry) && !cleanup::fileExists(entry);
                    if (whole && (*gone)[size_t(i)])
                        found->insert(key(entries->at(i)));
                }
                if (whole)
                    *differs = *found != kept;
            });
        connect(m_thread, &QThread::finished, this, [this, entries, gone, found, differs, whole] {
            delete m_thread;
            m_thread = nullptr;
            bool changed = false;
            if (whole) {
                if (*differs)
                    m_missing.swap(*found);
                changed = *differs;
            } else {
                for (qsizetype i = 0; i < entries->size(); ++i) {
                    const size_t k = key(entries->at(i));
                    if (!(*gone)[size_t(i)])
                        changed |= m_missing.remove(k);
                    else if (!m_missing.contains(k)) {
                        m_missing.insert(k);
                        changed = true;
                    }
                }
            }
            if (changed)
                m_form->lstFiles->viewport()->update();
            start();
        });
        m_thread->start(QThread::LowPriority);
    }

    TfrmVelloren *m_form;
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stop;
    bool m_whole = false;       // the whole list waits to be checked
    edit::EntryList m_rows;     // entries added since the last job started, waiting
    edit::EntryList m_snapshot; // the whole list, being copied for the worker
    qsizetype m_copied = -1;    // how much of it is copied; -1 while none is being copied
    QTimer m_slice;             // runs while the copy goes on
    QSet<size_t> m_missing;
    QTimer m_settle; // runs while a look at the whole list waits for the list to be still
};

// Draws the entries whose files are gone in grey; sizes stay those of the list's own delegate.
class MissingGreyDelegate : public QStyledItemDelegate
{
public:
    MissingGreyDelegate(TfrmVelloren *form, QAbstractItemDelegate *sizes)
        : QStyledItemDelegate(form->lstFiles)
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

QString chooseFolder(QWidget *parent)
{
    return QFileDialog::getExistingDirectory(parent,
                                             QStringLiteral("Copy Playlist and Files to Folder"));
}

bool openFolder(const QString &folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

// At most `shown` lines, then how many more there are.
QString listed(const QStringList &lines, qsizetype shown = 15)
{
    QStringList out = lines.mid(0, shown);
    if (lines.size() > shown)
        out.append(QStringLiteral("... and %1 more").arg(lines.size() - shown));
    return out.join(QLatin1Char('\n'));
}

} // namespace

void awayFromWindow(const std::function<void()> &work, const std::function<void()> &tick)
{
    QThread *worker = QThread::create(work);
    QEventLoop loop;
    QTimer timer;
    if (tick)
        QObject::connect(&timer, &QTimer::timeout, &loop, tick);
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    timer.start(100);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
}

QString (*TfrmVelloren::ChooseFolder)(QWidget *) = chooseFolder;
bool (*TfrmVelloren::OpenFolder)(const QString &) = openFolder;

void TfrmVelloren::SetUpPlaylistMenu()
{
    m_missing = new MissingCheck(this);
    lstFiles->setItemDelegate(new MissingGreyDelegate(this, lstFiles->itemDelegate()));
    lstFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstFiles, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { lstFilesContextMenu(pos); });
    PlaylistMenu = new QMenu(this);
    // Undo and redo from anywhere in the window; a text box with the focus keeps its own.
    for (auto [keys, handler] :
         {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Z), &TfrmVelloren::UndoPlaylist},
          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TfrmVelloren::RedoPlaylist},
          {QKeySequence(Qt::CTRL | Qt::Key_Y), &TfrmVelloren::RedoPlaylist}})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, handler);
}

void TfrmVelloren::lstFilesContextMenu(QPoint Pos)
{
    const int under = lstFiles->ItemAtPos(Pos, true);
    const int index = under >= 0 ? under : lstFiles->ItemIndex();
    const bool any = lstFiles->Count() > 0;
    PlaylistMenu->clear();
    const auto add = [&](const QString &text, bool enabled, auto handler) {
        QAction *action = PlaylistMenu->addAction(text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add(QStringLiteral("Undo"), lstFiles->CanUndo(), [this] {
        UndoPlaylist();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    add(QStringLiteral("Redo"), lstFiles->CanRedo(), [this] {
        RedoPlaylist();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    PlaylistMenu->addSeparator();
    add(QStringLiteral("Remove Duplicates"), any, [this] { RemoveDuplicates(); });
    add(QStringLiteral("Remove Missing Files"), any, [this] { RemoveMissingFiles(); });
    PlaylistMenu->addSeparator();
    add(QStringLiteral("Sort by Name"), any, [this] { SortByName(); });
    add(QStringLiteral("Sort by Path"), any, [this] { SortByPath(); });
    add(QStringLiteral("Reverse"), any, [this] { ReversePlaylist(); });
    PlaylistMenu->addSeparator();
    add(QStringLiteral("Open Containing Folder"),
        index >= 0 && !cleanup::containingFolder(lstFiles->Item(index)).isEmpty(),
        [this, index] { OpenContainingFolder(index); });
    add(QStringLiteral("Copy Playlist and Files to Folder..."), any,
        [this] { CopyPlaylistToFolder(); });
    PlaylistMenu->popup(lstFiles->viewport()->mapToGlobal(Pos));
}

void TfrmVelloren::RemoveDuplicates()
{
    if (lstFiles->DeleteMarked(cleanup::duplicates(lstFiles->Items())))
        Modified = true;
    UpdateSaveButton();
}

void TfrmVelloren::RemoveMissingFiles()
{
    // The files are looked at on a worker thread; the answer is used only when the list did not
    // change meanwhile.
    const QList<QByteArray> entries = lstFiles->Items();
    cleanup::Marks marked;
    awayFromWindow([&] { marked = cleanup::missing(entries, cleanup::fileExists); });
    if (lstFiles->Items() != entries)
        return;
    if (lstFiles->DeleteMarked(marked))
        Modified = true;
    UpdateSaveButton();
}

void TfrmVelloren::SortByName()
{
    if (lstFiles->Reorder(cleanup::sortOrder(lstFiles->Items(), cleanup::SortKey::Name)))
        Modified = true;
    UpdateSaveButton();
}

void TfrmVelloren::SortByPath()
{
    if (lstFiles->Reorder(cleanup::sortOrder(lstFiles->Items(), cleanup::SortKey::Path)))
        Modified = true;
    UpdateSaveButton();
}

void TfrmVelloren::ReversePlaylist()
{
    if (lstFiles->Reorder(cleanup::reverseOrder(lstFiles->Count())))
        Modified = true;
    UpdateSaveButton();
}

void TfrmVelloren::OpenContainingFolder(int Index)
{
    if (Index < 0 || Index >= lstFiles->Count())
        return;
    const QByteArray folder = cleanup::containingFolder(lstFiles->Item(Index));
    if (folder.isEmpty())
        return;
    const QString name = QFile::decodeName(folder);
    if (!QFileInfo(name).isDir()) {
        ShowException(QStringLiteral("The folder %1 does not exist").arg(name));
        return;
    }
    if (!OpenFolder(name))
        ShowException(QStringLiteral("No program could open the folder %1").arg(name));
}

void TfrmVelloren::CopyPlaylistToFolder()
{
    if (lstFiles->Count() == 0)
        return;
    const QString folder = ChooseFolder(this);
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    if (!dir.exists()) {
        ShowException(QStringLiteral("The folder %1 does not exist").arg(folder));
        return;
    }
    QSet<QByteArray> existing;
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
        existing.insert(QFile::encodeName(name));
    const QByteArray base = FileNamed ? QFile::encodeName(QFileInfo(CurrentFile).completeBaseName())
                                      : QByteArray("Playlist");
    const auto sizeOf = [](const QByteArray &entry) {
        const QFileInfo info(QFile::decodeName(entry));
        return info.isFile() ? info.size() : qint64(-1);
    };
    cleanup::CopyPlan plan = cleanup::planCopy(lstFiles->Items(), existing, true, base, sizeOf);
    if (!plan.clashes.isEmpty()) {
        QStringList names;
        for (const QByteArray &name : std::as_const(plan.clashes))
            names.append(QFile::decodeName(name));
        const int answer = MessageBox(
            QStringLiteral("These files already exist in the folder:\n%1\n\nOverwrite them? "
                           "(No keeps them and gives the copies numbered names.)")
                .arg(listed(names)),
            QStringLiteral("Copy Playlist and Files to Folder"), MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return;
        if (answer == IDNO)
            plan = cleanup::planCopy(lstFiles->Items(), existing, false, base, sizeOf);
    }
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    if (available >= 0 && plan.bytes > available) {
        ShowException(QStringLiteral("Not enough free space in %1: the files need %2, %3 is free")
                          .arg(folder, megabytes(plan.bytes), megabytes(available)));
        return;
    }

    QProgressDialog progress(QStringLiteral("Copying files to %1").arg(folder),
                             QStringLiteral("Cancel"), 0, 1000, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    std::atomic<bool> cancel = false;
    std::atomic<qint64> done = 0;
    cleanup::CopyResult result;
    const QByteArray target = QFile::encodeName(dir.absolutePath());
    connect(&progress, &QProgressDialog::canceled, &progress, [&] { cancel.store(true); });
    awayFromWindow(
        [&] {
            result = cleanup::copyFiles(plan, target, cancel, [&](qint64 n) { done.store(n); });
        },
        [&] {
            if (plan.bytes > 0)
                progress.setValue(int(done.load() * 1000 / plan.bytes));
        });
    progress.reset();

    QStringList failed;
    for (const cleanup::CopyFailure &failure : std::as_const(result.failures))
        if (!result.cancelled || failure.reason != QLatin1String("Cancelled"))
            failed.append(QFile::decodeName(failure.source) + QStringLiteral(": ") +
                          failure.reason);
    QStringList lines;
    if (result.cancelled)
        lines.append(QStringLiteral("Copying was cancelled: %1 of %2 files were copied and are "
                                    "kept; the playlist was not written.")
                         .arg(result.copied)
                         .arg(plan.items.size()));
    if (!failed.isEmpty())
        lines.append(QStringLiteral("These files were not copied:\n") + listed(failed));
    if (!result.cancelled && !result.playlistWritten)
        lines.append(QStringLiteral("The playlist %1 could not be written: %2")
                         .arg(QFile::decodeName(plan.playlistName), result.playlistError));
    if (!lines.isEmpty())
        ShowException(lines.join(QStringLiteral("\n\n")));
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

bool TfrmVelloren::MissingCheckBusy() const
{
    return static_cast<const MissingCheck *>(m_missing)->busy();
}

bool TfrmVelloren::MissingCheckCopying() const
{
    return static_cast<const MissingCheck *>(m_missing)->copying();
}
