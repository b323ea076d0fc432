/*
 * Shows one picture in two layouts: the stop button alone, or the locked strip with pause, play
 * and stop. The window keeps its size in both; the picture's offset, the window's shape and the
 * accessible buttons change. Presses are turned into commands by the current layout and leave as
 * signals.
 */
#include "rightctl.h"

#include "core/lamps.h"
#include "lamppaint.h"
#include "platform/regions.h"
#include "platform/systemmove.h"
#include "widgets/accessible.h"
#include "widgets/image.h"

#include <QCoreApplication>

namespace {

// The part of the strip's picture where `command`'s button is, as the presses find it.
QRect zoneRect(transport::Command command)
{
    // Tries each column and keeps the first and last that match: columns 10 to 19 would give left
    // 10 and width 10. A command without a column gives a null rectangle.
    int left = -1;
    int right = -1;
    for (int x = 0; x < transport::kStopWindowWidth; ++x)
        if (transport::stripZone(x) == command) {
            if (left < 0)
                left = x;
            right = x;
        }
    return left < 0 ? QRect() : QRect(left, 0, right - left + 1, transport::kStopWindowHeight);
}

QString stopName()
{
    return QCoreApplication::translate("transport", "Stop");
}

} // namespace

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
    // Presses are read by this flag, so it must change together with the picture's offset and the
    // shape, or a press would act for the other layout.
    m_locked = false;
    SetHeight(transport::kStopWindowHeight);
    SetWidth(transport::kStopWindowWidth);
    SetWindowRgn(this, transport::stopShape(), true);
    accessible::setButtons(Image1, {{stopName(), {}, [this] { emit StopRequested(); }}});
}

void TfrmCtlRight::ShapeLocked()
{
    Image1->SetTop(0);
    Image1->SetLeft(transport::kStripPictureLeft);
    m_locked = true;
    SetHeight(transport::kStopWindowHeight);
    SetWidth(transport::kStopWindowWidth);
    SetWindowRgn(this, transport::stripShape(), true);
    accessible::setButtons(
        Image1,
        {{QCoreApplication::translate("transport", "Pause"), zoneRect(transport::Command::Pause),
          [this] { emit PauseRequested(); }},
         {QCoreApplication::translate("transport", "Play"), zoneRect(transport::Command::Play),
          [this] { emit PlayRequested(); }},
         {stopName(), zoneRect(transport::Command::Stop), [this] { emit StopRequested(); }}});
}

void TfrmCtlRight::Image1MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Commands go out on the press itself, not on a click as in the pause and play windows.
    const auto command = transport::stopWindowPress(Button == mbLeft, Shift & ssCtrl, m_locked, X);
    switch (command) {
    case transport::Command::Move:
        StartSystemMove(this, Image1, QPoint(X, Y));
        break;
    case transport::Command::Pause:
        emit PauseRequested();
        break;
    case transport::Command::Play:
        emit PlayRequested();
        break;
    case transport::Command::Stop:
        emit StopRequested();
        break;
    case transport::Command::None:
        break;
    }
}

void TfrmCtlRight::SetLampState(lamps::State State)
{
    // All three lamps are painted in either layout, so a switch needs no new state.
    PaintLamps(Image1, {lamps::Glyph::StripPause, lamps::Glyph::StripPlay, lamps::Glyph::StripStop},
               State);
}
