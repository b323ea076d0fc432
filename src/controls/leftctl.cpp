#include "leftctl.h"

#include "core/lamps.h"
#include "lamppaint.h"
#include "platform/regions.h"
#include "platform/systemmove.h"
#include "widgets/accessible.h"
#include "widgets/image.h"

#include <QCoreApplication>

TfrmCtlLeft::TfrmCtlLeft(QWidget *owner)
    : TForm(fsStayOnTop, owner)
{
    move(1260, 109);
    Image1 = new TImage(this, LoadTransportPicture("ctl_pause"));
    Image1->move(0, 0);
    // Sized to the picture (37 x 38), then held to the window's minimum of 45 x 65.
    resize(45, 65);
    Image1->OnClick = [this] { Image1Click(); };
    Image1->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        Image1MouseDown(b, s, x, y);
    };
    SetWindowRgn(this, transport::pauseShape(), true);
    accessible::setButtons(Image1, {{QCoreApplication::translate("transport", "Pause"), {}, [this] {
                                         Image1Click();
                                     }}});
}

void TfrmCtlLeft::Image1Click()
{
    emit PauseRequested();
}

void TfrmCtlLeft::Image1MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The move swallows its release (ours or the compositor's): a move never ends in a click.
    if (transport::buttonWindowPress(Button == mbLeft, Shift & ssCtrl) == transport::Command::Move)
        StartSystemMove(this, Image1, QPoint(X, Y));
}

void TfrmCtlLeft::SetLampState(lamps::State State)
{
    PaintLamps(Image1, {lamps::Glyph::Pause}, State);
}
