#include "velloren.h"

#include "platform/launcher.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"

void TfrmVelloren::btnLaunchClick()
{
    // The desktop's media player is the application that opens the user's ASX playlists: the
    // one for the type the desktop gives such files, else the one registered for ASF. Velloren
    // registers itself for these types too, and is never the player started here.
    const QList<QByteArray> types{DesktopContentType(QStringLiteral("playlist.asx")),
                                  QByteArrayLiteral("video/x-ms-asf")};
    if (LaunchDefaultApplication(types, QByteArrayLiteral("velloren.desktop")))
        return;
    MessageBox(tr("No media player is set up for ASX playlists on this desktop."),
               tr("Unable to RUN Program"), MB_OK);
    btnLaunch->SetEnabled(false);
}
