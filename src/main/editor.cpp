/*
 * Handles the user's edits to the playlist: adding, dropping, reordering, deleting, shuffling,
 * clearing and undoing. Additions from the browser, from drops and from the command line meet in
 * AddToPlaylist, which sorts out names a playlist file cannot hold. Edits then go through
 * PlaylistEdited, which tells Document and redraws the Save button from its state, while undo and
 * redo report to Document by their own route. OpenBusy holds back additions, shuffles, clears and
 * undo steps while a playlist is being read. Drops from other programs are searched on a worker
 * thread, one at a time, before their entries are added.
 */
#include "awayfromwindow.h"
#include "velloren.h"

#include "core/asx.h"
#include "core/edit.h"
#include "core/mask.h"
#include "core/urilist.h"
#include "platform/mediaplayer.h"
#include "platform/playlistfile.h"
#include "widgets/bitbtn.h"
#include "widgets/browser.h"
#include "widgets/commandfiles.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSysInfo>
#include <QTimer>

#include <atomic>

namespace {

// A file name as the user can read it in a message: control characters shown as escapes, bytes
// that are not UTF-8 as replacement characters.
QString displayedName(const QByteArray &file)
{
    QString shown;
    for (const QChar c : QString::fromUtf8(file)) {
        // A tab, code 9, comes out as \x09: two hex digits, padded with a zero. Line breaks must
        // not reach the message raw, since AddToPlaylist puts one refused name on each line.
        if (c.unicode() < 0x20)
            shown += c == QLatin1Char('\n') ? QStringLiteral("\\n")
                     : c == QLatin1Char('\r')
                         ? QStringLiteral("\\r")
                         : QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// Stops a running preview; the player's notification then closes the media.
void stopPreview(TMediaPlayer *player)
{
    // The player pointer is null once FormClose has run, and a DeviceID of 0 means no media is
    // open.
    if (player && player->DeviceID() != 0 && player->Mode() != mpStopped)
        player->Stop();
}

} // namespace

void TfrmVelloren::PlaylistEdited(bool Changed)
{
    // Document gets the count as well as the flag, so a call with false still brings its state in
    // line with the list's present length.
    Document.edited(Changed, lstFiles->Count());
    if (lstFiles->Count() == 0)
        HideControls();
    ShowDocument();
}

void TfrmVelloren::UpdateSaveButton()
{
    PlaylistEdited(false);
}

void TfrmVelloren::ShowDocument()
{
    btnSave->SetVisible(Document.state().saveShown);
}

void TfrmVelloren::AddToPlaylist(int Index, const QList<QByteArray> &Files)
{
    if (OpenBusy())
        return; // the list shown is about to be replaced
    // One bad name does not hold up the rest: the good ones go in as a block, and the refused ones
    // are listed in one message afterwards. If all are refused, the list is not reported as
    // edited.
    QList<QByteArray> held;
    QStringList refused;
    for (const QByteArray &file : Files) {
        const QString reason = asx::unwritableReason(file);
        if (reason.isEmpty())
            held.append(file);
        else
            refused.append(QStringLiteral("%1: %2").arg(displayedName(file), reason));
    }
    if (!held.isEmpty()) {
        lstFiles->InsertItems(Index, held);
        PlaylistEdited(true);
    }
    if (!refused.isEmpty())
        MessageBox(tr("A playlist file cannot hold these names, so they were not "
                      "added:\n%1")
                       .arg(refused.join(QLatin1Char('\n'))),
                   QString(), MB_OK);
}

void TfrmVelloren::FileListBoxDblClick()
{
    const int index = FileListBox->ItemIndex();
    if (index < 0 || index >= FileListBox->Count())
        return;
    AddToPlaylist(
        -1, {edit::browserEntry(DirectoryListBox->NativeDirectory(), FileListBox->Item(index))});
}

QList<QByteArray> TfrmVelloren::SelectedBrowserFiles() const
{
    const std::vector<bool> selected = FileListBox->SelectedMask();
    const QByteArray directory = DirectoryListBox->NativeDirectory();
    QList<QByteArray> files;
    for (int i = 0; i < FileListBox->Count(); ++i)
        if (selected[size_t(i)])
            files.append(edit::browserEntry(directory, FileListBox->Item(i)));
    return files;
}

bool TfrmVelloren::FileListBoxKeyPress(int Key, Qt::KeyboardModifiers Shift)
{
    // Enter adds the selected files at the end, as a double click adds one.
    if ((Key != Qt::Key_Return && Key != Qt::Key_Enter) ||
        (Shift & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    AddToPlaylist(-1, SelectedBrowserFiles());
    // True makes eventFilter swallow the key, so the list box never sees it, even when no file was
    // selected.
    return true;
}

bool TfrmVelloren::lstFilesKeyPress(int Key, Qt::KeyboardModifiers Shift)
{
    // Space previews the current entry, as the play button does.
    if (Key != Qt::Key_Space || Shift != Qt::NoModifier)
        return false;
    PlaySelected();
    return true;
}

bool TfrmVelloren::lstFilesDragOver(QObject *Source, int, int)
{
    // The playlist itself is accepted as a source because dragging within it reorders the entries.
    return Source && (Source == FileListBox || Source == lstFiles);
}

void TfrmVelloren::lstFilesDragDrop(QObject *Source, int X, int Y)
{
    const int target = lstFiles->ItemAtPos(QPoint(X, Y), true);
    if (Source == lstFiles) {
        // A new order is a change; a block dropped where it stood is none.
        PlaylistEdited(lstFiles->MoveSelected(target));
    } else if (Source == FileListBox) {
        // The files go in as one block, in the file list's order, before the entry dropped on.
        AddToPlaylist(target, SelectedBrowserFiles());
        // A drop from the file list counts as a change even when it brought nothing in.
        PlaylistEdited(true);
    }
}

void TfrmVelloren::lstFilesDropUris(const QByteArray &UriList, int X, int Y)
{
    // The other program has its answer before any folder is looked at.
    const int target = lstFiles->ItemAtPos(QPoint(X, Y), true);
    // The list is captured by value because the lambda runs after this handler, and the caller's
    // reference, are gone. The target row is fixed now, while the drop position still matches what
    // the user saw.
    QTimer::singleShot(0, this, [this, target, UriList] { AddDropped(target, UriList); });
}

void TfrmVelloren::AddDropped(int Index, const QByteArray &UriList)
{
    // awayFromWindow keeps handling events, so a second drop can arrive here while the first is
    // still searching; it tries again every 100 ms.
    if (m_dropBusy || OpenBusy()) { // one at a time: this drop follows what is running
        QTimer::singleShot(100, this, [this, Index, UriList] { AddDropped(Index, UriList); });
        return;
    }
    const urilist::Dropped dropped = urilist::read(UriList, QSysInfo::machineHostName().toUtf8());
    // The browser's filter is read here, on the window's thread, since widgets must not be touched
    // from the worker.
    const QStringList patterns = mask::patterns(FileListBox->Mask());
    // Shared by both threads, hence atomic: the window sets cancel and reads found while the
    // search runs. They can live on this stack because awayFromWindow returns only once the work
    // is done.
    std::atomic<bool> cancel = false;
    std::atomic<qsizetype> found = 0;
    commandfiles::Options options;
    options.acceptUrls = true;
    options.cancel = &cancel;
    options.found = &found;
    options.readPlaylist = [](const QByteArray &file, QList<QByteArray> &entries, QString *why) {
        QFile stream;
        edit::EntryList read;
        playlistfile::LoadReport report;
        if (!playlistfile::load(stream, file, read, &report)) {
            *why = report.error;
            return false;
        }
        if (!report.isPlaylist) {
            *why = tr("not a playlist Velloren can read");
            return false;
        }
        // Entries are appended after both checks, so a file that fails to load or is no playlist
        // adds nothing but its reason.
        entries.append(read.toList());
        return true;
    };
    commandfiles::Collected files;
    // A range of 0 to 0 shows a busy bar, as the total is not known beforehand.
    QProgressDialog progress(tr("Looking for media files"), tr("Cancel"), 0, 0, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    connect(&progress, &QProgressDialog::canceled, &progress, [&] { cancel.store(true); });
    QElapsedTimer since;
    since.start();
    m_dropBusy = true;
    awayFromWindow([&] { files = commandfiles::collect(dropped.names, patterns, options); },
                   [&] {
                       // Cancelling hides the dialog while the worker may still be winding down;
                       // without the second test the next tick would show it again.
                       if (since.elapsed() < 1000 || cancel.load())
                           return;
                       progress.setLabelText(
                           tr("Looking for media files: %1 found").arg(found.load()));
                       progress.show();
                   });
    m_dropBusy = false;
    progress.reset();
    // A cancelled search drops everything, including files already found and problems met.
    if (files.cancelled)
        return;
    AddToPlaylist(Index, files.entries);
    const QStringList problems = dropped.problems + files.problems;
    if (!problems.isEmpty())
        MessageBox(commandfiles::problemText(problems), QString(), MB_OK);
}

void TfrmVelloren::lstFilesDblClick()
{
    // Comparing counts before and after tells whether an entry really went, so a double click that
    // removes nothing is not a change.
    const int count = lstFiles->Count();
    lstFiles->Delete(lstFiles->ItemIndex());
    stopPreview(Player);
    PlaylistEdited(lstFiles->Count() != count);
}

void TfrmVelloren::lstFilesKeyDown(int Key, Qt::KeyboardModifiers)
{
    if (Key != Qt::Key_Delete)
        return;
    if (!lstFiles->DeleteSelected())
        return;
    PlaylistEdited(true);
}

void TfrmVelloren::btnRandomizeClick()
{
    if (OpenBusy())
        return;
    // Fewer than two entries have no other order, so the list is not marked as changed.
    if (lstFiles->Count() < 2)
        return;
    lstFiles->Shuffle(static_cast<quint32>(QDateTime::currentSecsSinceEpoch()));
    PlaylistEdited(true);
}

void TfrmVelloren::btnClearClick()
{
    if (OpenBusy())
        return;
    stopPreview(Player);
    // The file name goes along with the cleared entries, or an empty one if the list had none; it
    // must be read before Document.cleared() below.
    lstFiles->Clear(FileNamed ? Document.file() : QByteArray());
    Document.cleared();
    HideControls();
    UpdateSaveButton();
}

void TfrmVelloren::UndoPlaylist()
{
    StepPlaylistHistory(false);
}

void TfrmVelloren::RedoPlaylist()
{
    StepPlaylistHistory(true);
}

void TfrmVelloren::StepPlaylistHistory(bool Forward)
{
    if (OpenBusy())
        return;
    // Starts as the present file name; Undo or Redo may replace it through the pointer, and
    // Document is then given the result.
    QByteArray name = FileNamed ? Document.file() : QByteArray();
    if (!(Forward ? lstFiles->Redo(&name) : lstFiles->Undo(&name)))
        return;
    // Takes the place of PlaylistEdited here: a step back can return the list to its unchanged
    // state, which isClean reports, so it must not simply count as another edit.
    Document.historyMoved(name, lstFiles->History().isClean(), lstFiles->Count());
    if (lstFiles->Count() == 0)
        HideControls();
    ShowDocument();
}

void TfrmVelloren::btnSelectAllClick()
{
    FileListBox->SetAllSelected(true);
}

void TfrmVelloren::btnUnSelectAllClick()
{
    FileListBox->SetAllSelected(false);
}

void TfrmVelloren::btnSaveClick()
{
    SavePlaylist();
}
