#include "velloren.h"

#include "platform/bitbtn.h"
#include "platform/dialogs.h"
#include "platform/filedialog.h"
#include "platform/listbox.h"
#include "platform/playlistfile.h"

void TfrmVelloren::btnOpenClick()
{
    if (Modified && lstFiles->Count() > 0) {
        switch (MessageBox(QStringLiteral("Do you wish to save current list"), QString(),
                           MB_YESNOCANCEL)) {
        case IDYES:
            SavePlaylist();
            break;
        case IDNO:
            break;
        default:
            return;
        }
    }
    lstFiles->Clear();
    btnSave->SetVisible(false);
    Modified = false;
    FileNamed = false;
    CurrentFile.clear();
    if (!OpenDialog->Execute())
        return;
    LoadPlaylist(OpenDialog->FileName());
}

void TfrmVelloren::LoadPlaylist(const QString &FileName)
{
    edit::EntryList entries;
    if (!playlistfile::load(PlaylistStream, FileName, entries))
        return;
    lstFiles->Append(std::move(entries));
    CurrentFile = FileName;
    FileNamed = true;
    btnSave->SetVisible(false);
}
