/*
 * Two playlist repair commands, one that finds files gone missing under a chosen folder and one
 * that swaps a folder in the entries' paths. Both follow the same path: ask for the input, copy
 * the list, work on that copy through awayFromWindow, then put the result into lstFiles on the
 * window's thread and report it to PlaylistEdited. The new locations travel in a Replacement,
 * which FindJob extends with the search. A ListWatch set up before the work starts tells whether
 * the list was edited since, in which case the result is dropped because its row numbers may no
 * longer fit. Both commands share m_repairBusy.
 */
#include "awayfromwindow.h"
#include "velloren.h"

#include "core/cleanup.h"
#include "core/entrylist.h"
#include "core/entrypath.h"
#include "core/relocate.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace {

QString chooseRepairFolder(QWidget *parent, const QString &caption, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, caption, start);
}

// `text` is both the value offered and the answer; it is written only on acceptance, so a
// cancelled dialog leaves the caller's string as it was.
bool askText(QWidget *parent, const QString &caption, const QString &label, QString *text)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextValue(*text);
    // Paths are long, so the dialog is at least 560 wide: a hint of 400 becomes 560, while a hint
    // of 700 stays.
    dialog.resize(std::max(dialog.sizeHint().width(), 560), dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *text = dialog.textValue();
    return true;
}

// At most `shown` entries, then how many more there are.
QString listedEntries(const QList<QByteArray> &entries, qsizetype total, qsizetype shown = 12)
{
    QStringList lines;
    for (const QByteArray &entry : entries)
        lines.append(QFile::decodeName(entry));
    // `total` counts what was found, while `entries` may hold only the first few: 12 entries with
    // a total of 15 end in "... and 3 more".
    if (total > shown)
        lines.append(
            QCoreApplication::translate("TfrmVelloren", "... and %1 more").arg(total - shown));
    return lines.join(QLatin1Char('\n'));
}

// Where the folder dialog starts: the playlist's own folder, else the user's music folder
// (XDG_MUSIC_DIR), else the home folder.
QString startFolder(bool named, const QString &file)
{
    if (named) {
        const QString folder = QFileInfo(file).absolutePath();
        // A playlist's folder can be gone by now, so it is checked before use; the music folder
        // below gets the same check, as its location can be known without existing.
        if (QFileInfo(folder).isDir())
            return folder;
    }
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return !music.isEmpty() && QFileInfo(music).isDir() ? music : QDir::homePath();
}

constexpr qsizetype kShown = 12; // entries listed in a summary, at most

// Whether a list changed while a command looked at it away from the window.
class ListWatch
{
public:
    explicit ListWatch(QAbstractItemModel *model)
    {
        // The slot captures this object's address and the model outlives the watch, so the
        // destructor has to cut every connection. The flag is never cleared: one watch serves one
        // run of a command.
        const auto seen = [this] { m_changed = true; };
        m_connections = {QObject::connect(model, &QAbstractItemModel::rowsInserted, seen),
                         QObject::connect(model, &QAbstractItemModel::rowsRemoved, seen),
                         QObject::connect(model, &QAbstractItemModel::rowsMoved, seen),
                         QObject::connect(model, &QAbstractItemModel::dataChanged, seen),
                         QObject::connect(model, &QAbstractItemModel::layoutChanged, seen),
                         QObject::connect(model, &QAbstractItemModel::modelReset, seen)};
    }
    ~ListWatch()
    {
        for (const QMetaObject::Connection &c : m_connections)
            QObject::disconnect(c);
    }
    bool changed() const { return m_changed; }

private:
    bool m_changed = false;
    QList<QMetaObject::Connection> m_connections;
};

// Changes of this many entries or more are made to a whole copy of the list on the worker, and
// the lists exchanged: fewer are made in place, in well under a millisecond.
constexpr size_t kInPlace = 2048;

// Rows of `entries` given other locations: a few kept for a change in place, many made into a
// whole list.
struct Replacement
{
    // Ascending, with locations[k] belonging to rows[k]; apply relies on the order to take the
    // first and last as the changed range.
    std::vector<qsizetype> rows;
    QList<QByteArray> locations;
    edit::EntryList whole;

    void prepare(const edit::EntryList &entries)
    {
        // Works on the worker's side of the same threshold that apply tests: 2047 rows leave
        // `whole` empty and 2048 fill it, so the two tests must stay alike.
        if (rows.size() < kInPlace)
            return;
        whole = entries;
        for (size_t k = 0; k < rows.size(); ++k)
            whole.replace(rows[k], locations[qsizetype(k)]);
        // The paths are now in `whole`. The rows stay, since apply still needs their number and
        // both ends.
        locations.clear();
    }
    bool apply(TListBox *list)
    {
        if (rows.empty())
            return false;
        if (rows.size() < kInPlace)
            return list->ReplaceEntries(rows, locations);
        // Moves `whole` out, so a job can be applied only once.
        return list->ReplaceEntries(std::move(whole), int(rows.front()), int(rows.back()));
    }
};

// Find Missing Files' work on the worker.
struct FindJob : Replacement
{
    edit::EntryList entries; // the list as it was
    relocate::Tree tree;
    qsizetype missing = 0;
    QList<QByteArray> notFound; // the first kShown of them
    QList<QByteArray> ambiguous;
    qsizetype notFoundCount = 0;
    qsizetype ambiguousCount = 0;

    void run(const QByteArray &root, const std::atomic<bool> &cancel,
             std::atomic<qsizetype> &listed)
    {
        // Grows in step with `wanted`: index i in either one is the same missing entry, which is
        // how a match finds its way back to its row.
        std::vector<qsizetype> missingRows;
        QList<relocate::Wanted> wanted;
        QByteArray entry; // one buffer, ended by a zero byte, for every entry in turn
        for (qsizetype i = 0; i < entries.size() && !cancel.load(); ++i) {
            // An entry appended to `wanted` shares this buffer by Qt's implicit sharing; changing
            // it here detaches it, so the stored copy keeps its bytes.
            entry.truncate(0);
            entry.append(entries.at(i));
            if (entrypath::isUrl(entry) || cleanup::fileExists(entry))
                continue;
            missingRows.push_back(i);
            const edit::EntryMetaView meta =
                entries.hasMeta(i) ? entries.metaView(i) : edit::EntryMetaView();
            // A duration of -1 stands for one the playlist does not give.
            wanted.append({entry, meta.has(edit::EntryMetaView::Duration) ? meta.durationMs : -1});
        }
        missing = wanted.size();
        if (wanted.isEmpty() || cancel.load())
            return;
        tree = TfrmVelloren::ListTree(root, &cancel, &listed);
        // An error stays in `tree` for the window's thread to show; no message box may be opened
        // from here.
        if (tree.cancelled() || !tree.error().isEmpty())
            return;
        const std::vector<relocate::Match> matches =
            relocate::match(tree, wanted, relocate::fileFacts(), &cancel);
        for (size_t i = 0; i < matches.size(); ++i) {
            const relocate::Match &m = matches[i];
            if (m.outcome == relocate::Match::Found) {
                rows.push_back(missingRows[i]);
                locations.append(m.path);
            } else if (m.outcome == relocate::Match::Ambiguous) {
                // The count goes up for each ambiguous entry, but only the first kShown are kept:
                // 15 of them leave 12 in the list and a count of 15, from which the summary works
                // out the remaining 3.
                if (ambiguousCount++ < kShown)
                    ambiguous.append(wanted[qsizetype(i)].entry);
            } else if (notFoundCount++ < kShown) {
                notFound.append(wanted[qsizetype(i)].entry);
            }
        }
        // A cancelled run is thrown away by the caller, so the copy of the list is not worth
        // making.
        if (!cancel.load())
            prepare(entries);
    }
};

// Lets go of a job's memory on a thread of the pool.
template <typename Job> void letGo(std::shared_ptr<Job> job)
{
    // Only the last owner hands the job over; with another holder left, dropping this pointer
    // frees nothing. The reset inside the task makes the destructor run on the pool's thread.
    if (job && job.use_count() == 1)
        QThreadPool::globalInstance()->start([held = std::move(job)]() mutable { held.reset(); });
}

QString findCaption()
{
    return QCoreApplication::translate("TfrmVelloren", "Find Missing Files");
}

QString replaceCaption()
{
    return QCoreApplication::translate("TfrmVelloren", "Replace Folder");
}

} // namespace

// The commands reach the dialogs and the folder walk through these pointers. A replacement has to
// keep their contract: an empty folder or a false return means cancelled, and ListTree is called
// from the worker.
QString (*TfrmVelloren::ChooseRepairFolder)(QWidget *, const QString &,
                                            const QString &) = chooseRepairFolder;
bool (*TfrmVelloren::AskText)(QWidget *, const QString &, const QString &, QString *) = askText;
relocate::Tree (*TfrmVelloren::ListTree)(const QByteArray &, const std::atomic<bool> *,
                                         std::atomic<qsizetype> *) = relocate::Tree::list;

void TfrmVelloren::FindMissingFiles()
{
    // Events can still arrive while the worker runs, so the flag keeps either command from
    // starting during the other's work.
    if (m_repairBusy || lstFiles->Count() == 0)
        return;
    const QString folder =
        ChooseRepairFolder(this, findCaption(), startFolder(FileNamed, CurrentFile));
    if (folder.isEmpty())
        return;

    // Everything is worked out on the worker, from a copy of the list, up to the list with the
    // found entries in place: the window's thread only shows the summary and exchanges lists.
    auto job = std::make_shared<FindJob>();
    job->entries = lstFiles->Entries();
    std::atomic<bool> cancel = false;
    std::atomic<qsizetype> listed = 0;
    QProgressDialog progress(tr("Looking for the missing files in %1").arg(folder), tr("Cancel"), 0,
                             0, this);
    progress.setWindowTitle(findCaption());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    connect(&progress, &QProgressDialog::canceled, &progress, [&] { cancel.store(true); });
    QElapsedTimer since;
    since.start();
    // Lives until the command returns, so it also catches edits made while the summary is open.
    const ListWatch watch(lstFiles->model());
    m_repairBusy = true;
    const QByteArray root = QFile::encodeName(QDir(folder).absolutePath());
    awayFromWindow([&] { job->run(root, cancel, listed); },
                   [&] {
                       // Cancelling hides the progress window; without the second test the next
                       // call would show it again.
                       if (since.elapsed() < 1000 || cancel.load())
                           return;
                       progress.setLabelText(
                           tr("Looking for the missing files in %1: %2 files listed")
                               .arg(folder)
                               .arg(listed.load()));
                       progress.show();
                   });
    m_repairBusy = false;
    progress.reset();
    // What the job holds is let go on another thread: a hundred thousand paths take a while.
    const auto release = qScopeGuard([&job] { letGo(std::move(job)); });
    // Tested before the counts: a run cancelled early may have seen no missing entry yet, and
    // would otherwise be reported as having none.
    if (cancel.load())
        return;
    if (job->missing == 0) {
        MessageBox(tr("No entry's file is missing."), findCaption(), MB_OK);
        return;
    }
    if (!job->tree.error().isEmpty()) {
        ShowException(tr("The folder %1 cannot be read: %2").arg(folder, job->tree.error()));
        return;
    }
    QString text = tr("Found %1 of %2 missing files").arg(job->rows.size()).arg(job->missing);
    if (job->notFoundCount > 0)
        text += QStringLiteral("\n\n") + tr("Not found:") + QLatin1Char('\n') +
                listedEntries(job->notFound, job->notFoundCount, kShown);
    if (job->ambiguousCount > 0)
        text += QStringLiteral("\n\n") + tr("Ambiguous (more than one file fits equally well):") +
                QLatin1Char('\n') + listedEntries(job->ambiguous, job->ambiguousCount, kShown);
    // Unlike an error, these do not end the search: whatever was found in the other folders is
    // still offered.
    const QStringList &problems = job->tree.problems();
    if (!problems.isEmpty()) {
        QStringList shown = problems.mid(0, kShown);
        if (problems.size() > kShown)
            shown.append(tr("... and %1 more").arg(problems.size() - kShown));
        text += QStringLiteral("\n\n") + tr("These folders could not be read:") +
                QLatin1Char('\n') + shown.join(QLatin1Char('\n'));
    }
    if (job->rows.empty()) {
        MessageBox(text, findCaption(), MB_OK);
        return;
    }
    // Nothing in the list has changed up to here, so declining needs no undoing.
    if (MessageBox(text, findCaption(), MB_OKCANCEL) != IDOK)
        return;
    // The list may have been edited before the progress window came up.
    if (watch.changed()) {
        ShowException(tr("The playlist changed while the files were looked for, so "
                         "it was left as it is"));
        return;
    }
    PlaylistEdited(job->apply(lstFiles));
}

void TfrmVelloren::ReplaceFolder()
{
    if (m_repairBusy || lstFiles->Count() == 0)
        return;
    // Offered: the folder the selected entries share, else the one the missing ones share.
    const edit::EntryList &entries = lstFiles->Entries();
    const std::vector<bool> selected = lstFiles->SelectedMask();
    QList<QByteArray> chosen;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (selected[size_t(i)])
            chosen.append(entries.at(i).toByteArray());
    if (chosen.isEmpty())
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (EntryMissing(int(i)))
                chosen.append(entries.at(i).toByteArray());
    // With nothing selected and nothing missing, `chosen` is empty and the user types the folder.
    QString from = QFile::decodeName(relocate::commonFolder(chosen));
    if (!AskText(this, replaceCaption(), tr("Replace this folder in the entries' paths:"), &from) ||
        from.isEmpty())
        return;
    const QString to = ChooseRepairFolder(this, tr("Folder that replaces %1").arg(from),
                                          startFolder(FileNamed, CurrentFile));
    if (to.isEmpty())
        return;

    // Compared as bytes in the file system's encoding, the form the entries have. The old folder
    // is taken as typed, as it need not exist any more.
    const QByteArray oldPart = QFile::encodeName(from);
    const QByteArray newPart = QFile::encodeName(QDir(to).absolutePath());
    auto job = std::make_shared<Replacement>();
    // Copied after both dialogs, so the worker starts from the list as it is now and later edits
    // do not reach it.
    const edit::EntryList copy = entries;
    qsizetype existing = 0;
    const ListWatch watch(lstFiles->model());
    m_repairBusy = true;
    awayFromWindow([&] {
        for (qsizetype i = 0; i < copy.size(); ++i) {
            QByteArray entry = relocate::replacedFolder(copy.at(i), oldPart, newPart);
            // An empty result means the entry is left alone; an unchanged one is skipped too, so
            // neither counts as changed.
            if (entry.isEmpty() || entry == copy.at(i))
                continue;
            // Adds 1 when the new path exists. The entry is changed either way, and the closing
            // message gives both numbers.
            existing += cleanup::fileExists(entry);
            job->rows.push_back(i);
            job->locations.append(std::move(entry));
        }
        job->prepare(copy);
    });
    m_repairBusy = false;
    const auto release = qScopeGuard([&job] { letGo(std::move(job)); });
    if (job->rows.empty()) {
        MessageBox(tr("No entry lies in the folder %1.").arg(from), replaceCaption(), MB_OK);
        return;
    }
    if (watch.changed())
        return; // edited meanwhile: the user asks again
    const qsizetype changed = qsizetype(job->rows.size());
    PlaylistEdited(job->apply(lstFiles));
    MessageBox(tr("Changed %1 of %2 entries; %3 of them now exist.")
                   .arg(changed)
                   .arg(copy.size())
                   .arg(existing),
               replaceCaption(), MB_OK);
}
