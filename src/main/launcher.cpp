#include "velloren.h"

#include "platform/bitbtn.h"
#include "platform/dialogs.h"
#include "platform/launcher.h"

namespace {

// The desktop's media player is the application registered for ASX playlists.
const QByteArray kPlaylistType = QByteArrayLiteral("video/x-ms-asf");

} // namespace

void TfrmVelloren::btnLaunchClick()
{
    if (LaunchDefaultApplication(kPlaylistType))
        return;
    MessageBox(QStringLiteral("Unable to Find Media Player 2 program"),
               QStringLiteral("Unable to RUN Program"), MB_OK);
    btnLaunch->SetEnabled(false);
}
