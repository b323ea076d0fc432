#include "velloren.h"

#include "core/mask.h"
#include "widgets/commandfiles.h"
#include "widgets/dialogs.h"

#include <QFile>
#include <QTimer>

namespace {

// What the file browser's "Media Files" filter shows: the files taken from a folder.
QStringList mediaPatterns()
{
    for (const mask::Filter &filter : mask::filters()) {
        if (filter.label.startsWith(QLatin1String("Media Files")))
            return mask::patterns(filter.mask);
    }
    return {};
}

} // namespace

void TfrmVelloren::OpenArguments(const QList<QByteArray> &Paths)
{
    if (OpenBusy()) { // handed over while a playlist is read: taken once it is in
        QTimer::singleShot(100, this, [this, Paths] { OpenArguments(Paths); });
        return;
    }
    if (!isVisible())
        mnuMaxClick();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();

    commandfiles::Options options;
    options.acceptUrls = true;
    const commandfiles::Collected files = commandfiles::collect(Paths, mediaPatterns(), options);
    if (!files.playlist.isEmpty()) {
        if (!AskToSaveList())
            return;
        OpenPlaylistFile(files.playlist);
    }
    AddToPlaylist(-1, files.entries);
    if (!files.problems.isEmpty())
        MessageBox(commandfiles::problemText(files.problems), QString(), MB_OK);
}
