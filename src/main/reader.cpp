#include "velloren.h"

#include "core/entrylist.h"
#include "platform/playlistfile.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"
#include "widgets/filedialog.h"
#include "widgets/listbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

void TfrmVelloren::btnOpenClick()
{
    if (!AskToSaveList())
        return;
    // The playlist is replaced only once a file has been chosen: cancelling keeps it as it was.
    if (!OpenDialog->Execute())
        return;
    OpenPlaylist(OpenDialog->FileName());
}

bool TfrmVelloren::AskToSaveList()
{
    if (!Document.asksBeforeReplacing(lstFiles->Count()))
        return true;
    switch (
        MessageBox(QStringLiteral("Do you wish to save current list"), QString(), MB_YESNOCANCEL)) {
    case IDYES:
        // Only a list that is on disk now may be replaced.
        return SavePlaylist();
    case IDNO:
        return true;
    default:
        return false;
    }
}

void TfrmVelloren::OpenPlaylist(const QString &FileName)
{
    // The old list goes with its history; the new one is read into its memory.
    edit::EntryList room = lstFiles->Take();
    Document.discarded();
    ShowDocument();
    LoadPlaylist(FileName, std::move(room));
    lstFiles->ForgetHistory();
}

namespace {
constexpr qint64 kLoadSlice = 25; // milliseconds
// A file longer than this is read in more than a moment: what its start holds is shown first.
constexpr qint64 kShowStartAbove = 1 << 20; // bytes
} // namespace

void TfrmVelloren::LoadPlaylist(const QString &FileName)
{
    LoadPlaylist(FileName, edit::EntryList());
}

void TfrmVelloren::LoadPlaylist(const QString &FileName, edit::EntryList room)
{
    edit::EntryList entries = std::move(room);
    entries.clearKeepingRoom();
    bool isPlaylist = false;
    // A long file is read in pieces; between them the windows go on painting. Input and other
    // requests (a socket's) wait until the list is filled.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // Into an empty list, the entries of the first piece are shown and painted at once, so the
    // list is on the screen as soon as the file's start is read; the whole list replaces them
    // when it is read, before any input is taken.
    bool showStart = lstFiles->Count() == 0 && QFileInfo(FileName).size() > kShowStartAbove;
    bool startShown = false;
    const auto between = [&] {
        if (showStart && !entries.isEmpty()) {
            showStart = false;
            startShown = true;
            edit::EntryList start;
            start.insert(0, entries, 0, entries.size());
            lstFiles->Append(std::move(start));
        } else if (sinceEvents.elapsed() < kLoadSlice) {
            return;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers);
        sinceEvents.restart();
    };
    const bool read = playlistfile::load(PlaylistStream, FileName, entries, &isPlaylist, between);
    if (read)
        between(); // the list is filled in one go, after a last turn
    // Nothing is painted between the start going and the whole list coming in.
    if (startShown)
        lstFiles->Clear();
    if (!read)
        return;
    if (!isPlaylist) {
        MessageBox(QFileInfo(FileName).fileName() +
                       QStringLiteral(" is not a playlist Velloren can read"),
                   QString(), MB_OK);
        return;
    }
    lstFiles->Append(std::move(entries));
    Document.opened(FileName);
    ShowDocument();
}
