/*
 * Builds the playlist's context menu and carries out the commands behind it that clean up, sort,
 * open or copy the list. The menu is filled afresh at each opening from the list's present state,
 * and its entries call methods of the form. Cleaning and sorting follow one path: a cleanup
 * function works out marks or an order from the items, the list applies them, and PlaylistEdited
 * is given the outcome. Work that looks at or copies many files goes through awayFromWindow, which
 * keeps the window's events running, so the list can change before such a call returns.
 */
#include "awayfromwindow.h"
#include "velloren.h"

#include "core/cleanup.h"
#include "core/edit.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QProgressDialog>
#include <QSet>
#include <QShortcut>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <sys/stat.h>

namespace {

QString chooseFolder(QWidget *parent, const QString &start)
{
    return QFileDialog::getExistingDirectory(
        parent, QCoreApplication::translate("TfrmVelloren", "Copy Playlist and Files to Folder"),
        start);
}

// A file's name without its folder and its last extension, in its own bytes.
QByteArray completeBaseName(const QByteArray &file)
{
    // Without a slash lastIndexOf gives -1, so the slice starts at 0 and the whole name is kept.
    // "/music/a.b.asx" gives "a.b".
    const QByteArray name = file.sliced(file.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.first(dot);
}

bool openFolder(const QString &folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

QString megabytes(qint64 bytes)
{
    // A megabyte is 1024 * 1024 bytes here, shown with one decimal in the user's locale: 1572864
    // bytes give 1.5.
    return QCoreApplication::translate("TfrmVelloren", "%1 MB")
        .arg(QLocale().toString(double(bytes) / (1024 * 1024), 'f', 1));
}

// At most `shown` lines, then how many more there are.
QString listed(const QStringList &lines, qsizetype shown = 15)
{
    QStringList out = lines.mid(0, shown);
    // With 20 lines and `shown` at 15, the last line counts the other 5; exactly 15 lines get no
    // such line.
    if (lines.size() > shown)
        out.append(QCoreApplication::translate("TfrmVelloren", "... and %1 more")
                       .arg(lines.size() - shown));
    return out.join(QLatin1Char('\n'));
}

} // namespace

// Runs `work` on a thread of its own and returns when it has ended, while a local event loop keeps
// the caller's window alive. `tick`, which may be empty, runs on the calling thread about every
// 100 ms, so it may touch widgets; `work` may not. As the call does not return before the thread
// is done, both may hold references to the caller's locals.
void awayFromWindow(const std::function<void()> &work, const std::function<void()> &tick)
{
    QThread *worker = QThread::create(work);
    QEventLoop loop;
    QTimer timer;
    if (tick)
        QObject::connect(&timer, &QTimer::timeout, &loop, tick);
    // Connected before the thread starts, so that even very short work is noticed. The signal
    // comes from the worker and is queued for this thread, so a quit sent before exec() is still
    // delivered inside it.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    timer.start(100);
    worker->start();
    loop.exec();
    // finished is emitted shortly before the thread has really ended, and a QThread must not be
    // deleted while it runs.
    worker->wait();
    delete worker;
}

// The folder dialog and the desktop's opener are called through these pointers, so another
// function of the same signature can stand in for either.
QString (*TfrmVelloren::ChooseFolder)(QWidget *, const QString &) = chooseFolder;
bool (*TfrmVelloren::OpenFolder)(const QString &) = openFolder;

void TfrmVelloren::SetUpPlaylistMenu()
{
    // Comes first because the menu asks AnyEntryMissing, which uses the object made here without
    // testing for null.
    SetUpMissingFiles();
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
    // A click below the last row falls back to the list's current item; the result may still be
    // negative, which greys the folder command.
    const int index = under >= 0 ? under : lstFiles->ItemIndex();
    const bool any = lstFiles->Count() > 0;
    // The one menu object is reused; clearing it drops the former actions together with the row
    // they had captured.
    PlaylistMenu->clear();
    const auto add = [&](const QString &text, bool enabled, auto handler) {
        QAction *action = PlaylistMenu->addAction(text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add(tr("Undo"), lstFiles->CanUndo(), [this] {
        UndoPlaylist();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    add(tr("Redo"), lstFiles->CanRedo(), [this] {
        RedoPlaylist();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    PlaylistMenu->addSeparator();
    add(QCoreApplication::translate("TfrmVelloren", "Add URL..."), true, [this] {
        AddUrl();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    PlaylistMenu->addSeparator();
    add(tr("Remove Duplicates"), any, [this] { RemoveDuplicates(); });
    add(tr("Remove Missing Files"), any, [this] { RemoveMissingFiles(); });
    // Relies on the last answer of the background check, which may lag behind the disk. Removing
    // missing files needs no such answer, since it looks at the files itself.
    add(tr("Find Missing Files..."), AnyEntryMissing() && !m_repairBusy,
        [this] { FindMissingFiles(); });
    add(tr("Replace Folder..."), any && !m_repairBusy, [this] { ReplaceFolder(); });
    PlaylistMenu->addSeparator();
    add(tr("Sort by Name"), any, [this] { SortByName(); });
    add(tr("Sort by Path"), any, [this] { SortByPath(); });
    add(QCoreApplication::translate("TfrmVelloren", "Sort by Title"), any,
        [this] { SortByTitle(); });
    add(QCoreApplication::translate("TfrmVelloren", "Sort by Artist"), any,
        [this] { SortByArtist(); });
    add(QCoreApplication::translate("TfrmVelloren", "Sort by Album"), any,
        [this] { SortByAlbum(); });
    add(QCoreApplication::translate("TfrmVelloren", "Sort by Duration"), any,
        [this] { SortByDuration(); });
    add(tr("Reverse"), any, [this] { ReversePlaylist(); });
    QAction *titles = add(QCoreApplication::translate("TfrmVelloren", "Show Titles"), true,
                          [this](bool on) { SetShowTitles(on); });
    titles->setCheckable(true);
    // Must follow setCheckable. Setting the mark emits toggled but not triggered, so opening the
    // menu does not call SetShowTitles.
    titles->setChecked(ShowTitles());
    PlaylistMenu->addSeparator();
    // The row is captured by value, because popup() returns at once and the choice is made after
    // this method has ended. OpenContainingFolder checks the range again for the same reason.
    add(tr("Open Containing Folder"),
        index >= 0 && !cleanup::containingFolder(lstFiles->Item(index)).isEmpty(),
        [this, index] { OpenContainingFolder(index); });
    add(tr("Save As..."), any, [this] { SavePlaylistAs(); });
    add(tr("Copy Playlist and Files to Folder..."), any, [this] { CopyPlaylistToFolder(); });
    PlaylistMenu->popup(lstFiles->viewport()->mapToGlobal(Pos));
}

void TfrmVelloren::RemoveDuplicates()
{
    PlaylistEdited(lstFiles->DeleteMarked(cleanup::duplicates(lstFiles->Items())));
}

void TfrmVelloren::RemoveMissingFiles()
{
    // The files are looked at on a worker thread; the answer is used only when the list did not
    // change meanwhile.
    const QList<QByteArray> entries = lstFiles->Items();
    cleanup::Marks marked;
    awayFromWindow([&] { marked = cleanup::missing(entries, cleanup::fileExists); });
    // The marks were made from the copy, so on a changed list they could fall on the wrong rows.
    // Contents are compared, so a change that was undone meanwhile does not stop the removal.
    if (lstFiles->Items() != entries)
        return;
    PlaylistEdited(lstFiles->DeleteMarked(marked));
}

void TfrmVelloren::SortByName()
{
    PlaylistEdited(
        lstFiles->Reorder(cleanup::sortOrder(lstFiles->Items(), cleanup::SortKey::Name)));
}

void TfrmVelloren::SortByPath()
{
    PlaylistEdited(
        lstFiles->Reorder(cleanup::sortOrder(lstFiles->Items(), cleanup::SortKey::Path)));
}

void TfrmVelloren::ReversePlaylist()
{
    // Reversing depends on the number of rows alone, so the items are not fetched.
    PlaylistEdited(lstFiles->Reorder(cleanup::reverseOrder(lstFiles->Count())));
}

void TfrmVelloren::OpenContainingFolder(int Index)
{
    if (Index < 0 || Index >= lstFiles->Count())
        return;
    const QByteArray folder = cleanup::containingFolder(lstFiles->Item(Index));
    if (folder.isEmpty())
        return;
    const QString name = QFile::decodeName(folder);
    // Tested first so that a folder that is gone gets its own message, apart from the one for a
    // desktop that has no program to open it.
    if (!QFileInfo(name).isDir()) {
        ShowException(tr("The folder %1 does not exist").arg(name));
        return;
    }
    if (!OpenFolder(name))
        ShowException(tr("No program could open the folder %1").arg(name));
}

// Copies the listed files and a playlist into a chosen folder. Names and sizes are planned before
// anything is written, so clashes and lack of space can still stop it with the folder untouched.
// Once copying has begun, what was copied stays, even after a cancel.
void TfrmVelloren::CopyPlaylistToFolder()
{
    if (lstFiles->Count() == 0)
        return;
    const QString folder = ChooseFolder(this, DialogFolder());
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    if (!dir.exists()) {
        ShowException(tr("The folder %1 does not exist").arg(folder));
        return;
    }
    // By bytes: a listing through QDir leaves out the names that are not UTF-8, and a copy
    // would then be put over such a file unasked.
    const QSet<QByteArray> existing = cleanup::folderNames(QFile::encodeName(dir.absolutePath()));
    const QByteArray base = FileNamed ? completeBaseName(Document.file()) : QByteArray("Playlist");
    // Gives -1 for whatever is not a regular file or cannot be looked at, such as a URL. stat
    // follows links, so a link counts with the size of its target.
    const auto sizeOf = [](const QByteArray &entry) {
        struct stat st;
        return ::stat(entry.constData(), &st) == 0 && S_ISREG(st.st_mode) ? qint64(st.st_size)
                                                                          : qint64(-1);
    };
    // The first plan assumes overwriting, which Yes then keeps as it is. No plans again with
    // `false`, from the same listing of the folder.
    cleanup::CopyPlan plan = cleanup::planCopy(lstFiles->Items(), existing, true, base, sizeOf);
    if (!plan.clashes.isEmpty()) {
        QStringList names;
        for (const QByteArray &name : std::as_const(plan.clashes))
            names.append(QFile::decodeName(name));
        const int answer =
            MessageBox(tr("These files already exist in the folder:\n%1\n\nOverwrite them? "
                          "(No keeps them and gives the copies numbered names.)")
                           .arg(listed(names)),
                       tr("Copy Playlist and Files to Folder"), MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return;
        if (answer == IDNO)
            plan = cleanup::planCopy(lstFiles->Items(), existing, false, base, sizeOf);
    }
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    // A negative figure means that the free space is not known; the copy is then tried anyway.
    if (available >= 0 && plan.bytes > available) {
        ShowException(tr("Not enough free space in %1: the files need %2, %3 is free")
                          .arg(folder, megabytes(plan.bytes), megabytes(available)));
        return;
    }

    QProgressDialog progress(tr("Copying files to %1").arg(folder), tr("Cancel"), 0, 1000, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Shared by two threads: the window sets `cancel` and reads `done`, the worker does the
    // reverse. `result` needs no such care, as it is read only after the worker has ended.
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
            // Progress is in thousandths: 5 MB done of 20 MB gives 250. The test avoids dividing
            // by zero when the plan holds no bytes.
            if (plan.bytes > 0)
                progress.setValue(int(done.load() * 1000 / plan.bytes));
        });
    progress.reset();

    QStringList failed;
    // After a cancel, files that failed merely because of it are left out, while real failures are
    // still listed. The reason is matched by its translated text, so the wording here has to stay
    // the same as the one the copy reports.
    for (const cleanup::CopyFailure &failure : std::as_const(result.failures))
        if (!result.cancelled ||
            failure.reason != QCoreApplication::translate("cleanup", "Cancelled"))
            failed.append(QFile::decodeName(failure.source) + QStringLiteral(": ") +
                          failure.reason);
    QStringList lines;
    if (result.cancelled)
        lines.append(tr("Copying was cancelled: %1 of %2 files were copied and are "
                        "kept; the playlist was not written.")
                         .arg(result.copied)
                         .arg(plan.items.size()));
    if (!failed.isEmpty())
        lines.append(tr("These files were not copied:\n") + listed(failed));
    // Left out after a cancel, whose own line already says that the playlist was not written.
    if (!result.cancelled && !result.playlistWritten)
        lines.append(tr("The playlist %1 could not be written: %2")
                         .arg(QFile::decodeName(plan.playlistName), result.playlistError));
    // Any problem replaces the closing message, so success is reported only when there is nothing
    // else to tell.
    if (!lines.isEmpty()) {
        ShowException(lines.join(QStringLiteral("\n\n")));
        return;
    }
    // Done: how many files went where.
    const QString files = result.copied == 1 ? tr("1 file") : tr("%1 files").arg(result.copied);
    ShowMessage(tr("Copied %1 and the playlist %2 to %3.")
                    .arg(files, QFile::decodeName(plan.playlistName), dir.absolutePath()));
}
