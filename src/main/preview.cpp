#include "velloren.h"

#include "app/windowset.h"
#include "controls/leftctl.h"
#include "controls/middlectl.h"
#include "controls/rightctl.h"
#include "core/previewentry.h"
#include "movie/movie.h"
#include "movie/moviecontrols.h"
#include "platform/browser.h"
#include "platform/dialogs.h"
#include "platform/listbox.h"
#include "platform/mediaplayer.h"

#include <QTimer>

namespace {

// How long the engine stays loaded after a preview closes, for the next one to start at once.
constexpr int kEngineIdleMs = 5000;

} // namespace

// The preview plays one playlist entry in the preview window. Its state lives in the player
// (open or not, mode, position), the timer (running or not) and the preview window (shown or
// not); the player's notifications keep the lamps in step and close the media once it stops.

void TfrmVelloren::PlaySelected()
{
    if (!Player)
        return;
    try {
        if (Player->DeviceID() != 0 && Player->Mode() == mpPaused) {
            Player->Resume();
            return;
        }
        const int index = lstFiles->ItemIndex();
        if (index < 0 || index >= lstFiles->Count())
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
        const QByteArray S = preview::trimmedEntry(lstFiles->Item(index));
        Player->OnNotify = [this] { PlayerNotify(); };
        Player->SetNotify(true);
        Player->SetNativeFileName(S);
        Player->SetDisplay(frmMovie->MovieScreen);
        Player->Open();
        // Sound without picture gets a slim bar around the position bar.
        const QRect R = Player->DisplayRect().value_or(QRect(0, 0, 320, 0));
        frmMovie->FitToVideo(R.width(), R.height());
        Player->SetStartPos(0);
        TTrackBar *Tracker = frmMovie->Tracker;
        Tracker->SetMin(0);
        Tracker->SetMax(Player->Length());
        Tracker->SetPageSize(Player->Length() / 25);
        Tracker->SetPosition(0);
        frmMovie->SetVisible(true);
        // The transport buttons stay reachable above the preview where the two overlap.
        RaiseControls();
        Player->Play();
        Timer->start();
    } catch (const Exception &e) {
        ShowMessage(e.Message());
    }
}

void TfrmVelloren::PausePreview()
{
    try {
        if (Player && Player->DeviceID() != 0)
            Player->Pause();
    } catch (const Exception &) {
    }
}

void TfrmVelloren::StopPreview()
{
    try {
        if (Player && Player->DeviceID() != 0)
            Player->Stop();
        frmMovie->SetVisible(false);
    } catch (const Exception &) {
    }
}

void TfrmVelloren::PlayerNotify()
{
    // A notification that outlived its media (queued before the media was closed) finds
    // nothing to report: the closing steps have run already.
    if (!Player || Player->DeviceID() == 0)
        return;
    try {
        switch (Player->Mode()) {
        case mpPlaying:
            frmCtlRight->ShowPlaying(true);
            break;
        case mpPaused:
            frmCtlRight->ShowPaused(true);
            break;
        default:
            frmCtlRight->ShowStopped(true);
            break;
        }
        if (Player->Mode() == mpStopped) {
            ClosePreview();
        } else if (Player->Position() == Player->Length()) {
            Player->Stop();
            ClosePreview();
        } else {
            Player->SetNotify(true);
        }
    } catch (const Exception &) {
    }
}

void TfrmVelloren::ClosePreview()
{
    Player->Close();
    // The engine and its libraries leave memory when no preview follows soon.
    Player->ReleaseEngineAfter(kEngineIdleMs);
    FileListBox->repaint();
    FileListBox->Update();
    frmMovie->SetVisible(false);
    Timer->stop();
}

void TfrmVelloren::lstFilesClick()
{
    if (Player && Player->DeviceID() != 0 && Player->Mode() != mpStopped)
        Player->Stop();
    if (lstFiles->Count() > 0)
        ShowControls();
    else
        HideControls();
}

void TfrmVelloren::TimerTimer()
{
    if (Player && Player->DeviceID() != 0 && Player->Mode() != mpStopped)
        frmMovie->FollowPlayback(Player->Position());
}
