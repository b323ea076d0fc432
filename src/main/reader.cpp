#include "velloren.h"

#include "platform/bitbtn.h"
#include "platform/dialogs.h"
#include "platform/filedialog.h"
#include "platform/listbox.h"
#include "platform/playlistfile.h"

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
}

void TfrmVelloren::LoadPlaylist(const QString &FileName)
{
    QList<QByteArray> entries;
    if (!playlistfile::load(PlaylistStream, FileName, entries))
        return;
    lstFiles->InsertItems(-1, entries);
    CurrentFile = FileName;
    FileNamed = true;
    btnSave->SetVisible(false);
}
