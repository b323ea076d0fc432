#include "rightctl.h"

#include "app/windowset.h"
#include "controls/leftctl.h"
#include "controls/middlectl.h"
#include "core/lamps.h"
#include "lamppaint.h"
#include "main/velloren.h"
#include "platform/image.h"
#include "platform/regions.h"
#include "platform/systemmove.h"

TfrmCtlRight::TfrmCtlRight(QWidget *owner)
    : TForm(fsStayOnTop, owner)
{
    move(1024, 112);
    Image1 = new TImage(this, LoadTransportPicture("ctl_strip"));
    Image1->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        Image1MouseDown(b, s, x, y);
    };
    ShapeUnlocked();
}

void TfrmCtlRight::ShapeUnlocked()
{
    Image1->SetTop(0);
    Image1->SetLeft(transport::kStopPictureLeft);
    SetHeight(transport::kStopWindowHeight);
    SetWidth(transport::kStopWindowWidth);
    SetWindowRgn(this, transport::stopShape(), true);
}

void TfrmCtlRight::ShapeLocked()
{
    Image1->SetTop(0);
    Image1->SetLeft(transport::kStripPictureLeft);
    SetHeight(transport::kStopWindowHeight);
    SetWidth(transport::kStopWindowWidth);
    SetWindowRgn(this, transport::stripShape(), true);
}

void TfrmCtlRight::Image1MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The layout is read at the moment of the press.
    const bool locked = frmVelloren && frmVelloren->ControlsLocked;
    const auto command = transport::stopWindowPress(Button == mbLeft, Shift & ssCtrl, locked, X);
    if (command == transport::Command::None || !frmVelloren)
        return;
    switch (command) {
    case transport::Command::Move:
        StartSystemMove(this, Image1, QPoint(X, Y));
        break;
    case transport::Command::Pause:
        frmVelloren->PausePreview();
        break;
    case transport::Command::Play:
        frmVelloren->PlaySelected();
        break;
    case transport::Command::Stop:
        frmVelloren->StopPreview();
        break;
    case transport::Command::None:
        break;
    }
}

void TfrmCtlRight::ShowPlaying(bool lit)
{
    PaintLamp(Image1, lamps::Glyph::StripPlay, lit);
    if (frmCtlMiddle)
        frmCtlMiddle->SetPlayLamp(lit);
    if (!lit)
        return;
    ShowPaused(false);
    ShowStopped(false);
    if (frmCtlLeft)
        frmCtlLeft->SetPauseLamp(false);
}

void TfrmCtlRight::ShowPaused(bool lit)
{
    PaintLamp(Image1, lamps::Glyph::StripPause, lit);
    if (frmCtlLeft)
        frmCtlLeft->SetPauseLamp(lit);
    if (!lit)
        return;
    ShowPlaying(false);
    ShowStopped(false);
    if (frmCtlMiddle)
        frmCtlMiddle->SetPlayLamp(false);
}

void TfrmCtlRight::ShowStopped(bool lit)
{
    PaintLamp(Image1, lamps::Glyph::StripStop, lit);
    if (!lit)
        return;
    ShowPlaying(false);
    ShowPaused(false);
    if (frmCtlMiddle)
        frmCtlMiddle->SetPlayLamp(false);
    if (frmCtlLeft)
        frmCtlLeft->SetPauseLamp(false);
}
