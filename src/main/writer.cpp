/*
 * Saves the playlist under its current name, or under one chosen in the dialog, and marks the list
 * as saved only after the write has succeeded, so a cancel, a refused overwrite or an error leaves
 * Modified set.
 */
#include "velloren.h"

#include "core/playlistwrite.h"
#include "platform/playlistfile.h"
#include "platform/savethread.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"
#include "widgets/filedialog.h"
#include "widgets/listbox.h"

#include <QFileInfo>

void TfrmVelloren::SavePlaylist()
{
    if (lstFiles->Count() == 0)
        return;
    SaveDialog->SetFileName(QString());
    SaveDialog->SetFilterIndex(1);
    QString name;
    if (FileNamed) {
        name = CurrentFile;
    } else {
        if (!SaveDialog->Execute())
            return;
        name = SaveDialog->FileName();
    }
    const playlistwrite::Target target =
        playlistwrite::savedTarget(name, SaveDialog->FilterIndex());
    name = target.name;
    // Tests the name savedTarget returned, since that is the path written. Saving again under
    // CurrentFile asks nothing.
    if (QFileInfo::exists(name) && name != CurrentFile &&
        MessageBox(QStringLiteral("File Already Exists! Overwrite?"), QString(), MB_YESNO) != IDYES)
        return;
    // The old file is replaced only by a complete new one, so a failure loses nothing.
    if (!playlistfile::saveAside(name, lstFiles->Entries(), target.format)) {
        MessageBox(QStringLiteral("Error Creating File!"), QString(), MB_OK);
        return;
    }
    btnSave->SetVisible(false);
    FileNamed = true;
    Modified = false;
    CurrentFile = name;
    lstFiles->MarkSaved();
}
