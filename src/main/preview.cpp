#include "velloren.h"

#include "core/logging.h"
#include "core/previewentry.h"
#include "platform/mediaplayer.h"
#include "widgets/browser.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QTimer>

namespace {

// How long the engine stays loaded after a preview closes, for the next one to start at once.
constexpr int kEngineIdleMs = 5000;
// How long an engine started for a selected entry waits for its preview.
constexpr int kEngineReadyMs = 30000;
// A move of the position bar by the user this close to where playback is does not seek.
constexpr int kSeekTolerance = 10;

} // namespace

// The preview plays one playlist entry in the preview window. Its state lives in the player
// (open or not, mode, position), the timer (running or not) and the preview window (shown or
// not); the player's notifications keep the lamps in step and close the media once it stops.

void TfrmVelloren::PlaySelected()
{
    if (!Player)
        return;
    QByteArray S; // the file being opened, named in a failure's message
    try {
        if (Player->DeviceID() != 0 && Player->Mode() == mpPaused) {
            Player->Resume();
            return;
        }
        const int index = lstFiles->ItemIndex();
        if (index < 0 || index >= lstFiles->Count())
            throw Exception(tr("List index out of bounds (%1)").arg(index));
        S = preview::trimmedEntry(lstFiles->Item(index));
        Player->OnNotify = [this] { PlayerNotify(); };
        // The window goes on while the engine opens the file; the preview starts once it is open.
        Player->OnOpened = [this, S](const QString &error) {
            if (!error.isEmpty()) {
                qCWarning(lcEngine).noquote() << "preview of" << S << "failed:" << error;
                ShowMessage(QStringLiteral("%1: %2").arg(QFile::decodeName(S), error));
                return;
            }
            try {
                Player->SetStartPos(0);
                // Sound without picture gets a slim bar around the position bar.
                const QRect R = Player->DisplayRect().value_or(QRect(0, 0, 320, 0));
                emit PreviewOpened(R.size(), Player->Length());
                Player->Play();
                Timer->start();
            } catch (const Exception &e) {
                qCWarning(lcEngine).noquote()
                    << "preview of" << S << "could not start:" << e.Message();
                ShowMessage(e.Message());
            }
        };
        Player->SetNotify(true);
        Player->SetNativeFileName(S);
        Player->SetDisplay(PreviewScreen);
        Player->Open();
    } catch (const Exception &e) {
        qCWarning(lcEngine).noquote() << "preview of" << S << "failed:" << e.Message();
        ShowMessage(S.isEmpty() ? e.Message()
                                : QStringLiteral("%1: %2").arg(QFile::decodeName(S), e.Message()));
    }
}

void TfrmVelloren::PausePreview()
{
    try {
        if (Player && Player->DeviceID() != 0)
            Player->Pause();
    } catch (const Exception &e) {
        // The engine's failure ends the preview through its notification; here it is only told.
        qCWarning(lcEngine).noquote() << "pause failed:" << e.Message();
    }
}

void TfrmVelloren::StopPreview()
{
    try {
        if (Player && Player->Opening())
            Player->Close(); // the open under way is given up: no preview starts
        if (Player && Player->DeviceID() != 0)
            Player->Stop();
        emit PreviewClosed();
    } catch (const Exception &e) {
        qCWarning(lcEngine).noquote() << "stop failed:" << e.Message();
    }
}

void TfrmVelloren::SeekPreview(int Position)
{
    if (!Player || Player->DeviceID() == 0)
        return;
    const int P = Player->Position();
    if (Position - kSeekTolerance <= P && P <= Position + kSeekTolerance)
        return;
    Player->SetPosition(Position);
    Player->SetStartPos(Position);
    Player->Play();
}

void TfrmVelloren::PlayerNotify()
{
    // A notification that outlived its media (queued before the media was closed) finds
    // nothing to report: the closing steps have run already.
    if (!Player || Player->DeviceID() == 0)
        return;
    try {
        emit LampStateChanged(LampStateOf(Player->Mode()));
        if (!Player->EngineFailure().isEmpty()) {
            // The engine crashed or was killed mid-play: the preview ends, and says why.
            const QString why = Player->EngineFailure();
            ClosePreview();
            ShowMessage(why);
        } else if (Player->Mode() == mpStopped) {
            ClosePreview();
        } else if (Player->Position() == Player->Length()) {
            Player->Stop();
            ClosePreview();
        } else {
            Player->SetNotify(true);
        }
    } catch (const Exception &e) {
        qCWarning(lcEngine).noquote() << "a notification could not be followed:" << e.Message();
    }
}

void TfrmVelloren::ClosePreview()
{
    Player->Close();
    // The engine and its libraries leave memory when no preview follows soon.
    Player->ReleaseEngineAfter(kEngineIdleMs);
    FileListBox->repaint();
    FileListBox->Update();
    emit PreviewClosed();
    Timer->stop();
}

void TfrmVelloren::lstFilesClick()
{
    if (Player && Player->DeviceID() != 0 && Player->Mode() != mpStopped)
        Player->Stop();
    if (lstFiles->Count() > 0) {
        ShowControls();
        // The transport strip is up: the engine starts meanwhile, for the first Play to find it
        // ready.
        if (Player)
            Player->PrepareEngine(PreviewScreen, kEngineReadyMs);
    } else {
        HideControls();
    }
}

void TfrmVelloren::TimerTimer()
{
    if (Player && Player->DeviceID() != 0 && Player->Mode() != mpStopped)
        emit PreviewProgress(Player->Position());
}
