#include "velloren.h"

#include "core/playlistopen.h"
#include "core/playlistwrite.h"
#include "platform/playlistfile.h"
#include "platform/savethread.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"
#include "widgets/filedialog.h"
#include "widgets/listbox.h"

#include <sys/stat.h>

bool TfrmVelloren::SavePlaylist()
{
    if (lstFiles->Count() == 0)
        return true;
    // A file of a format Velloren does not write (a WPL, a SMIL file) is not written over in
    // another one: the name and format are asked for.
    if (FileNamed && Document.savesWithoutDialog())
        return WritePlaylist(Document.saveFile());
    return SavePlaylistAs();
}

bool TfrmVelloren::SavePlaylistAs()
{
    if (lstFiles->Count() == 0)
        return true;
    // The playlist's own folder, name and format's filter; for a new one the browser's folder.
    const bool named = FileNamed && !CurrentFile.isEmpty();
    const std::optional<playlistwrite::Format> format =
        named ? playlistwrite::formatOfName(CurrentFile) : std::nullopt;
    SaveDialog->SetFileName(named ? CurrentFile : QString());
    SaveDialog->SetFilterIndex(format ? playlistwrite::filterOf(*format, CurrentFile) : 1);
    SaveDialog->SetInitialDir(DialogFolder());
    if (!SaveDialog->Execute())
        return false;
    // The playlist's own name kept as it was offered is its file, whatever bytes the text shows.
    const QByteArray chosen = named && SaveDialog->FileName() == CurrentFile
                                  ? Document.file()
                                  : SaveDialog->NativeFileName();
    return WritePlaylist(playlistwrite::savedFile(chosen, SaveDialog->FilterIndex()));
}

bool TfrmVelloren::WritePlaylist(const playlistwrite::FileTarget &target)
{
    const QByteArray &name = target.file;
    struct stat st;
    if (::stat(name.constData(), &st) == 0 && name != Document.file() &&
        MessageBox(tr("File Already Exists! Overwrite?"), QString(), MB_YESNO) != IDYES)
        return false;
    // A save writes what is known: files still being read are read first (a Cancel writes what
    // is known by then).
    FinishTagReading();
    // The old file is replaced only by a complete new one, so a failure loses nothing.
    QString reason;
    if (!playlistfile::saveAside(name, lstFiles->Entries(), target.format, &reason)) {
        // The file and the system's reason under the described first line.
        MessageBox(tr("Error Creating File!\n%1: %2").arg(playlistopen::shownName(name), reason),
                   QString(), MB_OK);
        return false;
    }
    Document.saved(name);
    ShowDocument();
    lstFiles->MarkSaved();
    return true;
}
