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
    if (!Modified || lstFiles->Count() == 0)
        return true;
    switch (
        MessageBox(QStringLiteral("Do you wish to save current list"), QString(), MB_YESNOCANCEL)) {
    case IDYES:
        SavePlaylist();
        return true;
    case IDNO:
        return true;
    default:
        return false;
    }
}

void TfrmVelloren::OpenPlaylist(const QString &FileName)
{
    lstFiles->Clear();
    btnSave->SetVisible(false);
    Modified = false;
    FileNamed = false;
    CurrentFile.clear();
    LoadPlaylist(FileName);
    lstFiles->ForgetHistory();
}

namespace {
constexpr qint64 kLoadSlice = 25; // milliseconds
} // namespace

void TfrmVelloren::LoadPlaylist(const QString &FileName)
{
    edit::EntryList entries;
    bool isPlaylist = false;
    // A long file is read in pieces; between them the windows go on painting. Input and other
    // requests (a socket's) wait until the list is filled.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const auto between = [&] {
        if (sinceEvents.elapsed() >= kLoadSlice) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                            QEventLoop::ExcludeSocketNotifiers);
            sinceEvents.restart();
        }
    };
    if (!playlistfile::load(PlaylistStream, FileName, entries, &isPlaylist, between))
        return;
    between(); // the list is filled in one go, after a last turn
    if (!isPlaylist) {
        MessageBox(QFileInfo(FileName).fileName() +
                       QStringLiteral(" is not a playlist Velloren can read"),
                   QString(), MB_OK);
        return;
    }
    lstFiles->Append(std::move(entries));
    CurrentFile = FileName;
    FileNamed = true;
    btnSave->SetVisible(false);
}
