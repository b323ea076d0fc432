#include "velloren.h"

#include "app/windowset.h"
#include "controls/leftctl.h"
#include "controls/middlectl.h"
#include "controls/rightctl.h"
#include "core/transport.h"
#include "movie/movie.h"
#include "platform/mediaplayer.h"
#include "platform/x11.h"

void TfrmVelloren::ShowControls()
{
    if (!frmCtlRight->Visible() || ControlsRelayout) {
        ControlsRelayout = false;
        if (ControlsLocked) {
            frmCtlRight->ShapeLocked();
            frmCtlRight->SetLeft(Left());
            frmCtlRight->SetTop(Top());
            frmCtlLeft->SetVisible(false);
            frmCtlMiddle->SetVisible(false);
            frmCtlRight->SetVisible(true);
        } else {
            frmCtlRight->ShapeUnlocked();
            frmCtlLeft->SetTop(Top());
            frmCtlMiddle->SetTop(frmCtlLeft->Top());
            frmCtlRight->SetTop(frmCtlLeft->Top());
            frmCtlLeft->SetLeft(Left());
            frmCtlMiddle->SetLeft(frmCtlLeft->Left() + frmCtlLeft->Width());
            frmCtlRight->SetLeft(frmCtlMiddle->Left() + frmCtlMiddle->Width() -
                                 transport::kStopOverlap);
            frmCtlLeft->SetVisible(true);
            frmCtlMiddle->SetVisible(true);
            frmCtlRight->SetVisible(true);
        }
    }
    // The mode means something only while media is open; the player is gone after the close.
    const int mode = Player && Player->DeviceID() != 0 ? Player->Mode() : 0;
    if (mode == mpPlaying)
        frmCtlRight->ShowPlaying(true);
    else if (mode == mpPaused)
        frmCtlRight->ShowPaused(true);
    else
        frmCtlRight->ShowStopped(true);
}

void TfrmVelloren::HideControls()
{
    frmCtlLeft->SetVisible(false);
    frmCtlMiddle->SetVisible(false);
    frmCtlRight->SetVisible(false);
}

void TfrmVelloren::RaiseControls()
{
    // Left to right: the stop window lies over the middle one where they overlap.
    for (TForm *control : {static_cast<TForm *>(frmCtlLeft), static_cast<TForm *>(frmCtlMiddle),
                           static_cast<TForm *>(frmCtlRight)})
        if (control->Visible())
            control->raise();
}

void TfrmVelloren::KeepControlsAbovePreview()
{
    if (!frmMovie || !frmMovie->Visible() || !frmCtlRight)
        return;
    for (TForm *control : {static_cast<TForm *>(frmCtlLeft), static_cast<TForm *>(frmCtlMiddle),
                           static_cast<TForm *>(frmCtlRight)})
        SetTransientFor(control, frmMovie);
    // The preview was mapped on top of them.
    RaiseControls();
}
