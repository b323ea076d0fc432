/*
 * Shows the play button as a window of its own, cut to the button's shape. A click on the picture
 * ends in PlayRequested, while a press that counts as a move drags the window instead. The lamp
 * state comes in from outside and only changes the picture.
 */
#include "middlectl.h"

#include "core/lamps.h"
#include "lamppaint.h"
#include "platform/regions.h"
#include "platform/systemmove.h"
#include "widgets/accessible.h"
#include "widgets/image.h"

#include <QCoreApplication>

TfrmCtlMiddle::TfrmCtlMiddle(QWidget *owner)
    : TForm(fsStayOnTop, owner)
{
    move(1376, 110);
    Image1 = new TImage(this, LoadTransportPicture("ctl_play"));
    Image1->move(0, 0);
    resize(Image1->size()); // sized to its picture: 40 x 39
    Image1->OnClick = [this] { Image1Click(); };
    Image1->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        Image1MouseDown(b, s, x, y);
    };
    SetWindowRgn(this, transport::playShape(), true);
    // Runs the same handler as a mouse click, so both ways of pressing stay alike. The rectangle
    // is left empty, as the picture holds a single button.
    accessible::setButtons(Image1, {{QCoreApplication::translate("transport", "Play"), {}, [this] {
                                         Image1Click();
                                     }}});
}

void TfrmCtlMiddle::Image1Click()
{
    emit PlayRequested();
}

void TfrmCtlMiddle::Image1MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The move swallows its release (ours or the compositor's): a move never ends in a click.
    if (transport::buttonWindowPress(Button == mbLeft, Shift & ssCtrl) == transport::Command::Move)
        StartSystemMove(this, Image1, QPoint(X, Y));
}

void TfrmCtlMiddle::SetLampState(lamps::State State)
{
    PaintLamps(Image1, {lamps::Glyph::Play}, State);
}
