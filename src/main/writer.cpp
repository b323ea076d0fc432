#include "velloren.h"

#include "core/playlistwrite.h"
#include "platform/playlistfile.h"
#include "platform/savethread.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"
#include "widgets/filedialog.h"
#include "widgets/listbox.h"

#include <QFileInfo>

bool TfrmVelloren::SavePlaylist()
{
    if (lstFiles->Count() == 0)
        return true;
    SaveDialog->SetFileName(QString());
    SaveDialog->SetFilterIndex(1);
    playlistwrite::Target target;
    if (FileNamed) {
        target = Document.saveTarget();
    } else {
        SaveDialog->SetInitialDir(DialogFolder());
        if (!SaveDialog->Execute())
            return false;
        target = playlistwrite::savedTarget(SaveDialog->FileName(), SaveDialog->FilterIndex());
    }
    const QString name = target.name;
    if (QFileInfo::exists(name) && name != CurrentFile &&
        MessageBox(QStringLiteral("File Already Exists! Overwrite?"), QString(), MB_YESNO) != IDYES)
        return false;
    // A save writes what is known: files still being read are read first (a Cancel writes what
    // is known by then).
    FinishTagReading();
    // The old file is replaced only by a complete new one, so a failure loses nothing.
    QString reason;
    if (!playlistfile::saveAside(name, lstFiles->Entries(), target.format, &reason)) {
        // The file and the system's reason under the described first line.
        MessageBox(QStringLiteral("Error Creating File!\n%1: %2").arg(name, reason), QString(),
                   MB_OK);
        return false;
    }
    Document.saved(name);
    ShowDocument();
    lstFiles->MarkSaved();
    return true;
}
